// One frame of the interface as the renderer draws it: screen-space quads (pixels from the
// bottom-left corner), bottom-most first.
#pragma once

#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

struct UIDrawQuad {
    // Its texture, when it samples one, is in `quad.texture`; a glyph page's texture is looked up
    // when the quads are handed to the renderer.
    ScreenQuad quad;
    int glyphPage = -1;
};

struct UIDrawList {
    std::vector<UIDrawQuad> quads;
    // Graphics drawn, for statistics and tests.
    int graphicCount = 0;
    void Clear() {
        quads.clear();
        graphicCount = 0;
    }
};

}  // namespace engine
