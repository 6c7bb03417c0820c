// A triangle mesh in its own frame, scale applied, with a bounding volume tree: exact front-face rays
// and sphere tests for mesh colliders, and the static collision shape the simulation uses for them.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"

class btTriangleMesh;
class btBvhTriangleMeshShape;
class btCollisionShape;

namespace engine {

class TriangleMeshQuery {
  public:
    // `indices` holds three entries per triangle, each a valid index into `vertices` (the caller
    // checks). Every vertex is multiplied by `scale`; a mirroring scale keeps the faces outward.
    TriangleMeshQuery(const std::vector<Vector3>& vertices, const std::vector<int>& indices, Vector3 scale);
    ~TriangleMeshQuery();
    TriangleMeshQuery(const TriangleMeshQuery&) = delete;
    TriangleMeshQuery& operator=(const TriangleMeshQuery&) = delete;

    bool empty() const { return triangleCount_ == 0; }
    int triangleCount() const { return triangleCount_; }
    Vector3 localMin() const { return min_; }
    Vector3 localMax() const { return max_; }
    // The scaled vertices, for a convex hull when the mesh rides on a body.
    const std::vector<Vector3>& vertices() const { return vertices_; }

    // Nearest front-face hit of the ray (dir of unit length) within maxDistance (may be infinite).
    bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, float& distance, Vector3& normal) const;
    bool OverlapsSphere(Vector3 centre, float radius) const;

    // The static collision shape over the same triangles; null when the mesh is empty.
    btCollisionShape* bulletShape() const;

  private:
    std::vector<Vector3> vertices_;
    int triangleCount_ = 0;
    Vector3 min_{0, 0, 0}, max_{0, 0, 0};
    std::unique_ptr<btTriangleMesh> mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;
};

}  // namespace engine
