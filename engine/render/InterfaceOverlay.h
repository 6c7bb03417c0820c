// The interface drawn with the scene, such as the canvases: each frame the render system asks
// every overlay, in the order the overlays were added, for its panels in the world (drawn in each
// camera's pass, behind what stands in front of them) and for its screen-space quads (drawn over
// every camera).
#pragma once

#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class InterfaceOverlay {
  public:
    // Append this frame's quads to `out`, bottom-most (for the world, farthest) first.
    virtual void CollectWorldQuads(std::vector<WorldQuad>& out) = 0;
    virtual void CollectScreenQuads(std::vector<ScreenQuad>& out) = 0;

  protected:
    ~InterfaceOverlay() = default;
};

}  // namespace engine
