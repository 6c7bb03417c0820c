// Surface triangles of the primitive shapes in world space, for colliders handing their geometry to
// other systems (the navigation bake). Every triangle (a, b, c) faces outward: cross(b - a, c - a)
// points out of the solid.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine::shape_triangles {

// The box of `size` around `centre` in the local space of `localToWorld` (12 triangles).
void AppendBox(const Matrix4x4& localToWorld, Vector3 centre, Vector3 size, std::vector<Vector3>& vertices,
               std::vector<int>& indices);
// A coarse ball or capsule: the capsule whose cap centres are a and b (a sphere when they coincide).
void AppendRound(Vector3 a, Vector3 b, Vector3 axis, float radius, std::vector<Vector3>& vertices,
                 std::vector<int>& indices);
// The quad a, b, c, d (corners in order around it) as two triangles facing `outward`.
void AppendQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, std::vector<Vector3>& vertices,
                std::vector<int>& indices);
// Triangles of a mesh given in the local space of `localToWorld`, moved by `offset` first.
void AppendMesh(const Matrix4x4& localToWorld, Vector3 offset, const std::vector<Vector3>& meshVertices,
                const std::vector<int>& meshIndices, std::vector<Vector3>& vertices,
                std::vector<int>& indices);

}  // namespace engine::shape_triangles
