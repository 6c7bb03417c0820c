// Something drawn over every camera in screen space, such as the interface canvas: each frame,
// after the cameras, the render system asks every overlay for its quads, in the order the
// overlays were added.
#pragma once

#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class ScreenOverlay {
  public:
    // Appends this frame's quads to `out`, bottom-most first.
    virtual void CollectScreenQuads(std::vector<ScreenQuad>& out) = 0;

  protected:
    ~ScreenOverlay() = default;
};

}  // namespace engine
