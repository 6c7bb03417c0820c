// A stretch of text in one size, style and colour: what rich-text markup turns into and what the
// layout places.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/text/FontStyle.h"

namespace engine {

struct TextRun {
    std::u32string text;
    // Font size in layout units (pixels when the layout's pixelsPerUnit is 1). [Limit: > 0]
    float size = 32;
    FontStyle style = FontStyle::Normal;
    Color color = Color::White();

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

}  // namespace engine
