/*
 * Keeps a local radius and derives the world-space ball from it and the object's transform on
 * request. The triangles are built from that same computed shape, so both follow the same scale
 * rule.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/ShapeTriangles.h"
#include "engine/scene/GameObject.h"

namespace engine {

void SphereCollider::setRadius(float radius) {
    // NaN, infinite and negative values leave the old radius in place, without a ShapeChanged
    // call; zero is accepted.
    if (!std::isfinite(radius) || radius < 0) {
        Log::Warning("[WARNING] SphereCollider on " + name() + ": radius " + std::to_string(radius) +
                     " is not a finite value >= 0; it stays " + std::to_string(radius_) + ".");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::ComputeWorldShape() const {
    const Vector3 scale = glm::abs(transform()->lossyScale());
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.position = WorldCenter();
    shape.rotation = transform()->rotation();
    // Radius 0.5 under scale (1, -3, 2) becomes 0.5 * 3 = 1.5.
    shape.radius = radius_ * std::max(scale.x, std::max(scale.y, scale.z));
    return shape;
}

void SphereCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const ColliderShape shape = ComputeWorldShape();
    // Equal cap centres make the capsule a sphere; the rotated up axis only places its poles.
    shape_triangles::AppendRound(shape.position, shape.position, shape.rotation * math::kUp, shape.radius,
                                 vertices, indices);
}

}  // namespace engine
