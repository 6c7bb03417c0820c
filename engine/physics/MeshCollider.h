// A mesh collider for static ground and scenery: triangles given as vertices and indices in the
// object's local space (moved by the collider's centre), transformed with the object. Each triangle
// (a, b, c) faces where cross(b - a, c - a) points; rays hit faces from the front only. On a body the
// simulation uses the mesh's convex hull; queries always use the triangles.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class TriangleMeshQuery;

class MeshCollider : public Collider {
  public:
    MeshCollider();
    ~MeshCollider() override;

    // Replaces the triangles. Three indices per triangle, each naming one of `vertices`. Input that
    // breaks this (a count that is not a multiple of three, an index out of range, a vertex that is
    // not finite) is reported with an error and leaves the mesh as it was.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    ColliderShape ComputeWorldShape() const override;

  private:
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    // Built on demand for the current scale, and rebuilt when the scale or the mesh changes.
    mutable std::shared_ptr<const TriangleMeshQuery> query_;
    mutable Vector3 queryScale_{0, 0, 0};
};

}  // namespace engine
