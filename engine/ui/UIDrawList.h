// One frame of the interface as the renderer draws it: screen-space rectangles (pixels from the
// bottom-left corner) with a texture region, bottom-most first.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UIMesh.h"

namespace engine {

struct UIDrawQuad {
    Rect rect;
    // Texture coordinates at the rectangle's bottom-left corner and its extent; a negative
    // extent mirrors.
    Rect uv{0, 0, 1, 1};
    Color color = Color::White();
    // The canvas groups' combined alpha.
    float opacity = 1;
    UITexture texture;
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
