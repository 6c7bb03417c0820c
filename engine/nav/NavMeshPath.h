// A path over the navigation mesh: its corners from start to end, and whether it reaches the
// point it was asked for.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class NavMeshPathStatus {
    PathComplete,  // ends at the target
    PathPartial,   // the target cannot be reached; ends at the reachable point nearest to it
    PathInvalid,   // no path (no mesh, or the start is not on it)
};

class NavMeshPath {
  public:
    // Start first, end last; empty when the path is invalid.
    const std::vector<Vector3>& corners() const { return corners_; }
    NavMeshPathStatus status() const { return status_; }
    // Length along the corners, in world units; 0 when invalid.
    float length() const;
    void ClearCorners() {
        corners_.clear();
        status_ = NavMeshPathStatus::PathInvalid;
    }

  private:
    friend class NavMeshSystem;
    std::vector<Vector3> corners_;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
