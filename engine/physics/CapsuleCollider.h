// A capsule collider: a cylinder with half-ball ends, `height` long from end to end along one of the
// object's axes, around the collider's centre.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  public:
    // Local radius, at least 0. Default 0.5. Scaled by the larger scale across the axis.
    float radius() const { return radius_; }
    void setRadius(float radius);
    // Local length from end to end, caps included; a height below twice the radius gives a ball.
    // Default 2. Scaled by the scale along the axis.
    float height() const { return height_; }
    void setHeight(float height);
    // The local axis the length runs along: 0 X, 1 Y, 2 Z. Default 1.
    int direction() const { return direction_; }
    void setDirection(int axis);

    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    ColliderShape ComputeWorldShape() const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
