// A sphere collider: a ball of `radius` around the collider's centre; the object's largest scale
// component scales the radius.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    // Local radius, at least 0. Default 0.5.
    float radius() const { return radius_; }
    void setRadius(float radius);

    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    ColliderShape ComputeWorldShape() const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
