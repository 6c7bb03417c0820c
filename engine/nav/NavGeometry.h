// The triangles a navigation mesh is baked from: walkable surfaces in world space, gathered from
// colliders or built by hand for tools and tests.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class NavGeometry {
  public:
    // Appends one shape's triangles: vertex positions and three indices per triangle (indices refer
    // to `vertices`; a triangle with an index outside them is dropped by the bake). The shape may
    // wind either way: a closed shape is turned to face outward, an open one (a ground plane, a
    // terrain) to face up, so its tops are walkable and its undersides are not.
    void AddTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices);
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c);
    // A flat rectangle facing up, `size.x` by `size.y` world units, centred on `center`.
    void AddQuad(Vector3 center, Vector2 size);
    // The six faces of an axis-aligned box (its top is walkable, its sides are not).
    void AddBox(Vector3 center, Vector3 size);
    void Clear();

    // Raw storage, for appending to directly (a collider writes its world triangles here).
    std::vector<Vector3>& vertices() { return vertices_; }
    std::vector<int>& indices() { return indices_; }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
    bool empty() const { return indices_.size() < 3; }

  private:
    // Gives the triangles from `firstIndex` on the winding the bake reads as walkable-side-up.
    void OrientFaces(size_t firstIndex);

    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
