// One face of a font file opened at one pixel size and style, rasterised by SDL2_ttf. It needs no
// video device, so text renders in headless runs and tests too.
#pragma once

#include <memory>

#include "engine/text/Bitmap.h"
#include "engine/text/FontLocator.h"
#include "engine/text/FontStyle.h"

namespace engine {

// A glyph's coverage with its placement: the bitmap's top-left corner sits `bearingX` pixels right
// of the pen and `top` pixels above the baseline. Blank glyphs (space) have an empty bitmap.
struct GlyphBitmap {
    Bitmap coverage;
    int bearingX = 0;
    int top = 0;
    int advance = 0;
};

class Font {
  public:
    // Null, with an "[ERROR]" in the log, when the file cannot be opened. `pixelSize` >= 1.
    static std::unique_ptr<Font> Open(const FontFile& file, int pixelSize,
                                      FontStyle style = FontStyle::Normal);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int pixelSize() const { return pixelSize_; }
    FontStyle style() const { return style_; }
    // Pixels above and below the baseline (descent is positive), and the distance between two
    // baselines.
    int ascent() const;
    int descent() const;
    int lineSkip() const;

    bool HasGlyph(char32_t codepoint) const;
    // Horizontal advance in pixels; 0 when the face lacks the glyph.
    int Advance(char32_t codepoint) const;
    // Extra advance between two glyphs of this face, in pixels (usually negative or 0).
    int Kerning(char32_t previous, char32_t next) const;
    // The glyph's coverage cropped to its inked pixels.
    GlyphBitmap Render(char32_t codepoint) const;

  private:
    struct Impl;
    // Lets Open build a Font through make_unique while nobody else can.
    struct Key {
        explicit Key() = default;
    };

  public:
    Font(Key, std::unique_ptr<Impl> impl, int pixelSize, FontStyle style);

  private:
    std::unique_ptr<Impl> impl_;
    int pixelSize_;
    FontStyle style_;
};

}  // namespace engine
