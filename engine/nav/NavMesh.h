// Questions the game asks the navigation mesh of the running engine: the nearest point of the
// mesh, and the path between two points.
#pragma once

#include "engine/core/Math.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

class NavMesh {
  public:
    // The point of the mesh nearest to `sourcePosition` within `maxDistance` world units. Returns
    // false (with `hit.hit` false) when there is none or the position is not a finite point.
    static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance);
    // The path an agent would take from `source` (which must be on or next to the mesh) to
    // `target`. A target off the mesh or inside an obstacle leads to the nearest reachable point
    // (a partial path when that point cannot be reached). Returns false when no path was made.
    static bool CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path);
};

}  // namespace engine
