// What a ray found: the point, the surface normal there, the distance along the ray and the collider.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point{0, 0, 0};   // world point where the ray entered the collider
    Vector3 normal{0, 0, 0};  // unit surface normal there, pointing out of the collider
    float distance = 0;       // from the ray's origin, in world units
    Collider* collider = nullptr;

    // The collider's transform and its body (null when it has none).
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

}  // namespace engine
