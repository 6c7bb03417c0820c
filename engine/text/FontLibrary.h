// The fonts the game writes with: an ordered list of families, tried glyph by glyph, so Latin text
// and numbers come from the first family and Chinese from the next ("点击 Tap" mixes both). It
// opens each face once per pixel size and style, measures text and rasterises strings.
//
// A family that is not installed is reported once with an "[ERROR]" naming it; its glyphs are then
// skipped (the rest of the text still shows).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/text/Bitmap.h"
#include "engine/text/Font.h"
#include "engine/text/FontLocator.h"
#include "engine/text/FontStyle.h"

namespace engine {

// Vertical metrics of a line, in pixels.
struct LineMetrics {
    int ascent = 0;
    int descent = 0;
    int lineHeight = 0;
};

// The size a text takes when laid out without wrapping, in pixels.
struct TextMetrics {
    int width = 0;
    int height = 0;
    int lineCount = 0;
};

class FontLibrary {
  public:
    static constexpr const char* kLatinFamily = "DejaVu Sans:bold";
    static constexpr const char* kChineseFamily = "WenQuanYi Micro Hei";

    explicit FontLibrary(std::vector<std::string> families = {kLatinFamily, kChineseFamily});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The process-wide library with the game's two families; made on first use.
    static FontLibrary& Shared();

    // The faces found, in the order of the families asked for (missing ones left out).
    int faceCount() const { return static_cast<int>(faces_.size()); }
    const FontFile& face(int index) const { return faces_[static_cast<size_t>(index)].file; }
    const std::vector<std::string>& missingFamilies() const { return missing_; }

    // The first face that draws `codepoint`, or -1 when none does.
    int FaceFor(char32_t codepoint);
    // Face `face` opened at `pixelSize` (at least 1) in `style`; null when it cannot be opened.
    Font* GetFont(int face, int pixelSize, FontStyle style = FontStyle::Normal);

    // Metrics of the first face, which sets the lines for every face so mixed text shares one
    // baseline. Zero when no face is installed.
    LineMetrics lineMetrics(int pixelSize);
    // Advance of one glyph in pixels; 0 when no face draws it.
    int Advance(char32_t codepoint, int pixelSize, FontStyle style = FontStyle::Normal);
    // Kerning between two glyphs, in pixels; 0 unless both come from the same face.
    int Kerning(char32_t previous, char32_t next, int pixelSize, FontStyle style = FontStyle::Normal);
    // The coverage of one glyph from the first face that has it; empty when none has it.
    GlyphBitmap RasterizeGlyph(char32_t codepoint, int pixelSize, FontStyle style = FontStyle::Normal);

    // Lines break at '\n' only.
    TextMetrics Measure(std::string_view utf8, int pixelSize, FontStyle style = FontStyle::Normal);
    // The whole text in one bitmap, lines break at '\n', each line starting at the left edge. The
    // bitmap covers the line boxes and any ink outside them. RGBA8 pixels take `color` with the
    // glyph coverage multiplied into alpha; Alpha8 pixels hold the coverage only.
    Bitmap Rasterize(std::string_view utf8, int pixelSize, Color color = Color::White(),
                     FontStyle style = FontStyle::Normal, PixelFormat format = PixelFormat::RGBA8);

  private:
    struct Face {
        FontFile file;
        // Opened at a small size to answer "does this face have the glyph" for any size.
        std::unique_ptr<Font> probe;
    };
    std::vector<Face> faces_;
    std::vector<std::string> missing_;
    std::unordered_map<char32_t, int> faceOf_;
    std::map<std::tuple<int, int, FontStyle>, std::unique_ptr<Font>> fonts_;
};

}  // namespace engine
