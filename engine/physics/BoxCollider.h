// A box collider: a box of `size` around the collider's centre, along the object's axes, scaled with
// the object.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    // Local size; negative components count as positive. Default (1, 1, 1).
    Vector3 size() const { return size_; }
    void setSize(Vector3 size);

    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    ColliderShape ComputeWorldShape() const override;

  private:
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
