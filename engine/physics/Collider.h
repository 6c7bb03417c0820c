// The base of every collider: a shape attached to a game object, on its object's layer, that rays and
// overlap queries find, that bodies collide with and that, as a trigger, reports what enters and
// leaves it. Colliders follow their transform; one that never moves costs nothing per frame.
//
// A collider takes part in the world while it is enabled on an active object: disabling it, or
// deactivating or destroying its object, removes it from every query at once and drops its trigger
// contacts without any exit call.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/AxisAlignedBox.h"
#include "engine/physics/ColliderShape.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component, private TransformListener {
  public:
    Collider() = default;
    ~Collider() override;

    // A trigger reports what enters and leaves it and blocks nothing. Default false.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    // Centre of the shape in the object's local space (scaled with the object). Default (0, 0, 0).
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);

    // World-space box around the shape at its transform's current pose.
    AxisAlignedBox bounds() const;
    // The body this collider moves with: the nearest enabled Rigidbody on its object or an ancestor;
    // null for a collider that stands on its own.
    Rigidbody* attachedRigidbody() const;

    // Appends the shape's current world-space surface as triangles: `vertices` gains its corners and
    // `indices` three entries per triangle, numbered from the vertices already in the list. Each
    // triangle (a, b, c) faces outward: cross(b - a, c - a) points out of the solid (for a plane or a
    // mesh, to the side its faces look at). Boxes give 12 triangles, spheres and capsules a coarse
    // mesh, planes 2 and meshes their own triangles.
    virtual void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const = 0;

    // The shape at the transform's current pose, as queries and the simulation read it.
    virtual ColliderShape ComputeWorldShape() const = 0;

  protected:
    void OnEnable() final;
    void OnDisable() final;
    // Derived colliders call this whenever a field that shapes them changes.
    void ShapeChanged();
    // The centre in world space: center() through the transform.
    Vector3 WorldCenter() const;

  private:
    friend class PhysicsWorld;
    void OnTransformMoved(Transform& transform) override;
    void Leave();
    // The world is going before the collider: forget it without calling it.
    void WorldGone();

    bool isTrigger_ = false;
    Vector3 center_{0, 0, 0};
    PhysicsWorld* world_ = nullptr;  // set while the collider is in a world
    int slot_ = -1;                  // its record in that world
    // Once seen moving, a collider counts as a moving one from its next enabling on.
    bool seenMoving_ = false;
};

}  // namespace engine
