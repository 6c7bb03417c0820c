/*
 * Keeps a box's local size and derives from it, through the object's transform, a rotated box for
 * queries and simulation, and world triangles.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/ShapeTriangles.h"
#include "engine/scene/GameObject.h"

namespace engine {

void BoxCollider::setSize(Vector3 size) {
    if (!geometry::IsFinite(size)) {
        Log::Warning("[WARNING] BoxCollider on " + name() + ": the size is not finite; it stays as it was.");
        return;
    }
    size_ = glm::abs(size);
    ShapeChanged();
}

ColliderShape BoxCollider::ComputeWorldShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.position = WorldCenter();
    shape.rotation = transform()->rotation();
    // A mirroring scale still gives positive extents: size (2, 1, 1) under scale (-3, 1, 1)
    // becomes (3, 0.5, 0.5).
    shape.halfExtents = glm::abs(size_ * transform()->lossyScale()) * 0.5f;
    return shape;
}

void BoxCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    shape_triangles::AppendBox(transform()->localToWorldMatrix(), center(), size_, vertices, indices);
}

}  // namespace engine
