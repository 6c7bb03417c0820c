// A plane collider for grounds: a flat rectangle through the collider's centre in the object's local
// XZ plane, facing the object's up axis. Rays hit it from above (its front) only. In the simulation it
// is a slab reaching kSimulationDepth below the surface, so fast bodies do not fall through it.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class PlaneCollider : public Collider {
  public:
    static constexpr float kSimulationDepth = 0.5f;  // world units

    // Local width (along X) and depth (along Z); negative components count as positive. Default 10 × 10.
    Vector2 size() const { return size_; }
    void setSize(Vector2 size);

    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    ColliderShape ComputeWorldShape() const override;

  private:
    Vector2 size_{10, 10};
};

}  // namespace engine
