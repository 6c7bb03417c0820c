// The record a collision-enter call receives: the other party, how fast it came, and the contacts.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0, 0, 0};
    // Unit normal of the other collider's surface, pointing toward the receiving one.
    Vector3 normal{0, 0, 0};
    float separation = 0;  // negative when the two overlap, in world units
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Pointers are valid during the call only.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body; null for a collider on its own
    // The other party's velocity minus the receiver's, just before the step in which they met (m/s).
    Vector3 relativeVelocity{0, 0, 0};
    std::vector<ContactPoint> contacts;

    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace engine
