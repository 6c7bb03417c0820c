/*
 * Turns a local size and the object's transform into two world forms of one flat rectangle: an
 * oriented box of zero height, and a quad of triangles appended to a caller's lists.
 */
#include "engine/physics/PlaneCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/ShapeTriangles.h"
#include "engine/scene/GameObject.h"

namespace engine {

void PlaneCollider::setSize(Vector2 size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y)) {
        Log::Warning("[WARNING] PlaneCollider on " + name() +
                     ": the size is not finite; it stays as it was.");
        return;
    }
    size_ = glm::abs(size);
    ShapeChanged();
}

ColliderShape PlaneCollider::ComputeWorldShape() const {
    const Vector3 scale = glm::abs(transform()->lossyScale());
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Plane;
    shape.position = WorldCenter();
    shape.rotation = transform()->rotation();
    // A size of (10, 4) under a scale of (2, 1, -3) gives half extents (10, 0, 6): mirroring never
    // makes an extent negative.
    shape.halfExtents = {size_.x * scale.x * 0.5f, 0, size_.y * scale.z * 0.5f};
    return shape;
}

void PlaneCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const Transform& t = *transform();
    const Vector3 c = center();
    const float hx = size_.x * 0.5f, hz = size_.y * 0.5f;
    // The corners run round the rectangle's edge, so each shares a side with the next.
    shape_triangles::AppendQuad(t.TransformPoint(c + Vector3(-hx, 0, -hz)),
                                t.TransformPoint(c + Vector3(hx, 0, -hz)),
                                t.TransformPoint(c + Vector3(hx, 0, hz)),
                                t.TransformPoint(c + Vector3(-hx, 0, hz)), t.up(), vertices, indices);
}

}  // namespace engine
