/*
 * Picks a face for a code point and keeps opened fonts for reuse. Glyph queries go from FaceFor to
 * GetFont and then to the Font, and both steps cache their answers, failures included. Measure and
 * Rasterize decode the text into a single run and have TextLayout place it, handing it this
 * library; Rasterize then draws the placed glyphs into one bitmap.
 */
#include "engine/text/FontLibrary.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRun.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {
constexpr int kProbeSize = 16;
}

FontLibrary::FontLibrary(std::vector<std::string> families) {
    for (const std::string& family : families) {
        std::optional<FontFile> file = FontLocator::Find(family);
        std::unique_ptr<Font> probe = file ? Font::Open(*file, kProbeSize) : nullptr;
        // A file that is found but fails to open counts as missing too. Missing families take no
        // index, so face 0 is the first family that opened, not always the first one asked for.
        if (!probe) {
            missing_.push_back(family);
            Log::Error("[ERROR] Font \"" + family +
                       "\" is not installed; text needing it is drawn without those characters.");
            continue;
        }
        faces_.push_back({std::move(*file), std::move(probe)});
    }
}

FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::Shared() {
    static FontLibrary library;
    return library;
}

// Returns the earliest face whose probe has the glyph, which makes the family order the priority.
// The answer, -1 included, can be cached for good because faces_ changes only in the constructor.
int FontLibrary::FaceFor(char32_t codepoint) {
    auto it = faceOf_.find(codepoint);
    if (it != faceOf_.end()) return it->second;
    int found = -1;
    for (size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i].probe->HasGlyph(codepoint)) {
            found = static_cast<int>(i);
            break;
        }
    }
    faceOf_.emplace(codepoint, found);
    return found;
}

Font* FontLibrary::GetFont(int face, int pixelSize, FontStyle style) {
    if (face < 0 || face >= faceCount()) return nullptr;
    // Clamped before the key is made, so sizes 0 and 1 share one entry.
    pixelSize = std::max(1, pixelSize);
    const auto key = std::make_tuple(face, pixelSize, style);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        // A face that failed once stays null rather than being retried (and logged) every glyph.
        it = fonts_.emplace(key, Font::Open(faces_[static_cast<size_t>(face)].file, pixelSize, style)).first;
    }
    return it->second.get();
}

LineMetrics FontLibrary::lineMetrics(int pixelSize) {
    Font* font = GetFont(0, pixelSize);
    if (font == nullptr) return {};
    return {font->ascent(), font->descent(), font->lineSkip()};
}

int FontLibrary::Advance(char32_t codepoint, int pixelSize, FontStyle style) {
    Font* font = GetFont(FaceFor(codepoint), pixelSize, style);
    return font == nullptr ? 0 : font->Advance(codepoint);
}

int FontLibrary::Kerning(char32_t previous, char32_t next, int pixelSize, FontStyle style) {
    const int face = FaceFor(next);
    // A kerning pair means something only within one font, and the style does not matter here
    // because it never affects the choice of face.
    if (face < 0 || FaceFor(previous) != face) return 0;
    Font* font = GetFont(face, pixelSize, style);
    return font == nullptr ? 0 : font->Kerning(previous, next);
}

GlyphBitmap FontLibrary::RasterizeGlyph(char32_t codepoint, int pixelSize, FontStyle style) {
    // When no face has the glyph, FaceFor gives -1 and GetFont turns that into null.
    Font* font = GetFont(FaceFor(codepoint), pixelSize, style);
    return font == nullptr ? GlyphBitmap{} : font->Render(codepoint);
}

TextMetrics FontLibrary::Measure(std::string_view utf8, int pixelSize, FontStyle style) {
    const TextRun run{utf8::Decode(utf8), static_cast<float>(pixelSize), style, Color::White()};
    const TextLayout layout = TextLayout::Build(*this, std::span(&run, 1), TextLayoutSettings{});
    // Rounded up so the box holds the whole layout: a width of 40.2 becomes 41.
    return {static_cast<int>(std::ceil(layout.width)), static_cast<int>(std::ceil(layout.height)),
            static_cast<int>(layout.lines.size())};
}

Bitmap FontLibrary::Rasterize(std::string_view utf8, int pixelSize, Color color, FontStyle style,
                              PixelFormat format) {
    const TextRun run{utf8::Decode(utf8), static_cast<float>(pixelSize), style, color};
    const TextLayout layout = TextLayout::Build(*this, std::span(&run, 1), TextLayoutSettings{});

    struct Ink {
        GlyphBitmap glyph;
        int x, y;  // top-left corner in layout pixels
    };
    // Glyphs are kept until all are rendered, because the size and origin of the output depend on
    // the bounds of every one.
    std::vector<Ink> inks;
    // The bounds start as the layout box, so spaces still take up room, and ink can only widen
    // them. A glyph starting at x = -2 makes minX -2 and lands in column 0.
    int minX = 0, minY = 0;
    int maxX = static_cast<int>(std::ceil(layout.width));
    int maxY = static_cast<int>(std::ceil(layout.height));
    for (const PlacedGlyph& g : layout.glyphs) {
        Font* font = GetFont(g.face, g.pixelSize, g.style);
        if (font == nullptr) continue;
        GlyphBitmap glyph = font->Render(g.codepoint);
        if (glyph.coverage.empty()) continue;
        const int x = static_cast<int>(std::lround(g.x)) + glyph.bearingX;
        const int y = static_cast<int>(std::lround(g.baseline)) - glyph.top;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x + glyph.coverage.width);
        maxY = std::max(maxY, y + glyph.coverage.height);
        inks.push_back({std::move(glyph), x, y});
    }
    Bitmap out(maxX - minX, maxY - minY, format);
    // Clamps first so the cast cannot overflow a byte; 0.5 becomes 128.
    const auto channel = [](float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.0f)); };
    for (const Ink& ink : inks) {
        const Bitmap& c = ink.glyph.coverage;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const uint8_t a = c.pixels[static_cast<size_t>(y * c.width + x)];
                if (a == 0) continue;
                const size_t px = static_cast<size_t>(ink.y + y - minY) * static_cast<size_t>(out.width) +
                                  static_cast<size_t>(ink.x + x - minX);
                if (format == PixelFormat::Alpha8) {
                    // Overlapping glyphs keep the stronger coverage instead of adding up: 200 over
                    // 120 stays 200.
                    out.pixels[px] = std::max(out.pixels[px], a);
                } else {
                    uint8_t* p = &out.pixels[px * 4];
                    // Colour is written unscaled because alpha is straight; pixels without ink
                    // stay zero in all four channels.
                    p[0] = channel(color.r);
                    p[1] = channel(color.g);
                    p[2] = channel(color.b);
                    // Coverage 200 with a colour alpha of 0.5 gives 100.
                    p[3] = std::max(p[3], static_cast<uint8_t>(std::lround(a * math::Clamp01(color.a))));
                }
            }
        }
    }
    return out;
}

}  // namespace engine
