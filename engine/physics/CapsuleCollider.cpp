/*
 * Keeps a capsule's local measures and turns them into a world shape, from which its triangles are
 * built as well, so both agree on scaling. The setters refuse bad values before storing anything,
 * so a refused call leaves the shape alone and does not notify the world.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/ShapeTriangles.h"
#include "engine/scene/GameObject.h"

namespace engine {

void CapsuleCollider::setRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0) {
        Log::Warning("[WARNING] CapsuleCollider on " + name() + ": radius " + std::to_string(radius) +
                     " is not a finite value >= 0; it stays " + std::to_string(radius_) + ".");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    if (!std::isfinite(height) || height < 0) {
        Log::Warning("[WARNING] CapsuleCollider on " + name() + ": height " + std::to_string(height) +
                     " is not a finite value >= 0; it stays " + std::to_string(height_) + ".");
        return;
    }
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Warning("[WARNING] CapsuleCollider on " + name() + ": direction " + std::to_string(axis) +
                     " is not 0, 1 or 2; it stays " + std::to_string(direction_) + ".");
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

ColliderShape CapsuleCollider::ComputeWorldShape() const {
    const Vector3 scale = glm::abs(transform()->lossyScale());
    // The two axes across the length follow by wrapping: for direction 1 they are 2 and 0.
    const float across = std::max(scale[(direction_ + 1) % 3], scale[(direction_ + 2) % 3]);
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.position = WorldCenter();
    shape.rotation = transform()->rotation();
    shape.axis = direction_;
    shape.radius = radius_ * across;
    // Height 2 and radius 0.5 along Y under scale (1, 3, 2) give radius 0.5 * 2 = 1 and half
    // segment 2 * 3 * 0.5 - 1 = 2. A capsule too short for its caps would go negative; the clamp
    // makes it a ball.
    shape.halfSegment = std::max(0.0f, height_ * scale[direction_] * 0.5f - shape.radius);
    return shape;
}

void CapsuleCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const ColliderShape shape = ComputeWorldShape();
    Vector3 axis{0, 0, 0};
    axis[shape.axis] = 1;
    const Vector3 along = shape.rotation * axis;
    shape_triangles::AppendRound(shape.position - along * shape.halfSegment,
                                 shape.position + along * shape.halfSegment, along, shape.radius, vertices,
                                 indices);
}

}  // namespace engine
