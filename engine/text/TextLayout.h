// Lays runs of text out in lines: per-glyph font choice (through the library's fallback), kerning,
// word wrapping (at spaces, and between Chinese characters, which need no spaces), line heights
// and horizontal alignment. Labels turn the result into glyph quads.
#pragma once

#include <span>
#include <vector>

#include "engine/text/FontLibrary.h"
#include "engine/text/TextRun.h"

namespace engine {

enum class HorizontalAlignment { Left, Center, Right };

struct TextLayoutSettings {
    // Lines wider than this break at the last break opportunity, in layout units; 0 or less
    // breaks lines at '\n' only.
    float wrapWidth = 0;
    // Width the lines are aligned in; 0 or less uses the widest line.
    float alignWidth = 0;
    HorizontalAlignment alignment = HorizontalAlignment::Left;
    // Multiplies every line's height. [Limit: > 0]
    float lineSpacing = 1;
    // Glyphs are rasterised at size × pixelsPerUnit pixels, so a label on a scaled canvas stays
    // sharp; positions stay in layout units. [Limit: > 0]
    float pixelsPerUnit = 1;
};

// One glyph, placed: its pen position on the baseline, in layout units from the top-left corner
// of the text block, with y growing downwards.
struct PlacedGlyph {
    char32_t codepoint = 0;
    int face = 0;
    int pixelSize = 0;
    FontStyle style = FontStyle::Normal;
    Color color;
    float x = 0;
    float baseline = 0;
    float advance = 0;
    int line = 0;
};

struct TextLine {
    float top = 0;
    float height = 0;
    float baseline = 0;
    // Without trailing spaces.
    float width = 0;
};

class TextLayout {
  public:
    static TextLayout Build(FontLibrary& fonts, std::span<const TextRun> runs,
                            const TextLayoutSettings& settings);

    // Glyphs that no installed face draws are left out.
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    // The widest line and the sum of the line heights, in layout units.
    float width = 0;
    float height = 0;
};

}  // namespace engine
