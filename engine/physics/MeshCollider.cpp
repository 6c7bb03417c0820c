/*
 * Checks and stores a triangle mesh and hands it out as a world shape whose query structure is
 * built late. SetMesh validates all its input before it changes a field, then drops query_.
 * ComputeWorldShape builds it again when it is missing or the scale has changed, so moves and
 * turns reuse the same one.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/ShapeTriangles.h"
#include "engine/physics/TriangleMeshQuery.h"
#include "engine/scene/GameObject.h"

namespace engine {

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    if (indices.size() % 3 != 0) {
        Log::Error("[ERROR] MeshCollider on " + name() + ": " + std::to_string(indices.size()) +
                   " indices is not a whole number of triangles; the mesh is not changed.");
        return;
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        // The sign is tested first, because a negative index cast to size_t would become a huge
        // number.
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size()) {
            Log::Error("[ERROR] MeshCollider on " + name() + ": index " + std::to_string(indices[i]) +
                       " at " + std::to_string(i) + " names no vertex (there are " +
                       std::to_string(vertices.size()) + "); the mesh is not changed.");
            return;
        }
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (!geometry::IsFinite(vertices[i])) {
            Log::Error("[ERROR] MeshCollider on " + name() + ": vertex " + std::to_string(i) +
                       " is not finite; the mesh is not changed.");
            return;
        }
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Gives up only this collider's reference: a ColliderShape handed out earlier still shares the
    // old triangles.
    query_.reset();
    ShapeChanged();
}

ColliderShape MeshCollider::ComputeWorldShape() const {
    const Vector3 scale = transform()->lossyScale();
    if (!query_ || scale != queryScale_) {
        // Scale goes into the query's triangles, while position and rotation travel beside it in
        // the shape.
        query_ = std::make_shared<const TriangleMeshQuery>(vertices_, indices_, scale);
        queryScale_ = scale;
    }
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Mesh;
    shape.position = WorldCenter();
    shape.rotation = transform()->rotation();
    shape.mesh = query_;
    return shape;
}

void MeshCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    shape_triangles::AppendMesh(transform()->localToWorldMatrix(), center(), vertices_, indices_, vertices,
                                indices);
}

}  // namespace engine
