// The world-space description of a collider's shape, as the queries and the simulation read it:
// one plain record per shape kind, derived from the collider's fields and its transform.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

namespace engine {

class TriangleMeshQuery;

struct ColliderShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule, Plane, Mesh };

    Kind kind = Kind::Box;
    Vector3 position{0, 0, 0};        // world centre of the shape (the collider's centre, transformed)
    Quaternion rotation{1, 0, 0, 0};  // world orientation of the shape's axes
    // Box: half sizes along the shape's axes, scale included. Plane: (half width, 0, half depth).
    Vector3 halfExtents{0, 0, 0};
    float radius = 0;       // Sphere and Capsule, scale included
    float halfSegment = 0;  // Capsule: half the distance between the centres of its two caps
    int axis = 1;           // Capsule: the shape axis its length runs along (0 X, 1 Y, 2 Z)
    // Mesh: the triangles in the shape's frame with scale applied; shared so that a simulation
    // object built from it stays valid while the collider rebuilds its mesh.
    std::shared_ptr<const TriangleMeshQuery> mesh;
};

}  // namespace engine
