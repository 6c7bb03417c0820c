// The answer of a navigation mesh query that looks for a point of the mesh.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct NavMeshHit {
    Vector3 position{0, 0, 0};  // the point found on the mesh
    Vector3 normal{0, 1, 0};
    float distance = 0;  // from the queried point, in world units
    bool hit = false;
};

}  // namespace engine
