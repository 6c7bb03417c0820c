// How far each vertex of a mesh moves to grow the mesh by one unit all round, which is what an
// outline draws: the silhouette of the grown mesh around the mesh's own. Kept apart from any
// backend so its shape is tested headless.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class OutlineGeometry {
  public:
    // The longest move per unit of growth. Where faces meet at a very sharp angle (a cone's tip)
    // the exact corner lies far out, and the ring would grow a spike there.
    static constexpr float kMaxGrowth = 2;

    // For each vertex, the vector that takes it to where the faces through its place meet once
    // each is pushed out one unit along its normal: the normal itself on a smooth surface, the sum
    // of the three face normals at a box's corner (length √3), so a box's sides all move a full
    // unit and its outline is as wide along an edge as at a corner. Vertices at the same place
    // (flat-shaded faces do not share them) get the same vector, so the grown mesh stays closed.
    // A place whose normals cancel out (a sheet seen from both sides) keeps each vertex's normal.
    // `normals` must be as long as `positions`.
    static std::vector<Vector3> GrowDirections(std::span<const Vector3> positions,
                                               std::span<const Vector3> normals);
};

}  // namespace engine
