// One frame of the interface as the renderer draws it: the world canvases' quads in world space
// and the screen canvases' in pixels from the bottom-left corner.
#pragma once

#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// A quad with the glyph page it samples, if any: a page's texture is looked up when the quads are
// handed to the renderer; any other texture is in `quad.texture`.
template <class Quad>
struct UIDrawn {
    Quad quad;
    int glyphPage = -1;
};
using UIDrawQuad = UIDrawn<ScreenQuad>;
using UIWorldDrawQuad = UIDrawn<WorldQuad>;

struct UIDrawList {
    std::vector<UIWorldDrawQuad> worldQuads;  // the world canvases', farthest canvas first
    std::vector<UIDrawQuad> quads;            // the screen canvases', bottom-most first
    // Graphics drawn, for statistics and tests.
    int graphicCount = 0;
    void Clear() {
        worldQuads.clear();
        quads.clear();
        graphicCount = 0;
    }
};

}  // namespace engine
