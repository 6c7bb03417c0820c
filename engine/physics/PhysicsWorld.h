// The physics of one engine: it keeps every enabled collider and body, answers the queries, and steps
// the simulation (Bullet) once per fixed step in FramePhase::PhysicsStep, after the fixed updates. Each
// step then raises, in this order: trigger exits, trigger enters, collision enters, each on every
// component of both objects (and of a collider's body object when that is another one), disabled
// components included, as mainstream engines do. Changes come in a fixed order from run to run.
//
// Triggers: a trigger collider reports each other collider that overlaps it, when at least one of the
// two moves: it has a body, or its transform has moved since the physics step after it was enabled
// (and once seen moving, a collider counts as moving whenever it is enabled again). Two still
// colliders never meet, nor do two colliders of one object or of one body. A collider that is
// disabled, deactivated or destroyed while inside raises no exit, on either side. Collision enters
// need a dynamic (not kinematic) body on one side.
//
// Cost: a collider that never moves is never looked at again after it is indexed; the simulation
// holds still colliders only while a body or a moving trigger is near them, so a large static field
// costs nothing per step. Colliders are placed in the simulation at their pose as of the next step, so
// objects built at one spot and moved into place before it cost nothing extra.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Engine.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world, created on first use.
    static PhysicsWorld& Current();

    void RunPhase(FramePhase phase) override;

    // m/s². Default (0, -9.81, 0).
    Vector3 gravity() const;
    void setGravity(Vector3 gravity);

    // The enabled, non-trigger colliders of active objects whose object's layer is in `layerMask`,
    // in creation order: the walkable geometry a navigation bake reads.
    std::vector<Collider*> CollidersOnLayers(int layerMask) const;

    // The queries behind Physics (which checks the input first): `direction` of unit length,
    // `maxDistance` >= 0 and may be infinite.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool includeTriggers,
                 RaycastHit& hit) const;
    void RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool includeTriggers,
                    std::vector<RaycastHit>& hits) const;
    void OverlapSphere(Vector3 center, float radius, int layerMask, bool includeTriggers,
                       std::vector<Collider*>& results) const;

    // Colliders in the world (enabled, on active objects).
    int colliderCount() const;
    // Bodies in the world.
    int bodyCount() const;
    // Collision objects the simulation holds right now (bodies, moving and trigger colliders, and the
    // still colliders near them); for tests and benchmarks.
    int simulatedObjectCount() const;

  private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void ColliderMoved(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);
    void BodyMoved(Rigidbody& body);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
