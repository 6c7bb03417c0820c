/*
 * Opens a face through SDL2_ttf and turns single code points into cropped coverage bitmaps. Open
 * takes one count on the library, loads the face and sets its style; the handle lives in an Impl,
 * whose destructor closes it and gives the count back. The metric methods query that handle
 * directly, while Render combines Advance, HasGlyph and ascent to fill a GlyphBitmap.
 */
#include "engine/text/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {
// SDL2_ttf's init counts calls, so each open font holds one and the library stays up while any
// font lives.
bool AcquireTtf() {
    static std::mutex m;
    std::lock_guard lock(m);
    return TTF_Init() == 0;
}
}  // namespace

struct Font::Impl {
    TTF_Font* font = nullptr;
    ~Impl() {
        // The font must close before TTF_Quit, which shuts the library down when the last count
        // goes. A null font means Open failed and has returned the count itself.
        if (font != nullptr) {
            TTF_CloseFont(font);
            TTF_Quit();
        }
    }
};

Font::Font(Key, std::unique_ptr<Impl> impl, int pixelSize, FontStyle style)
    : impl_(std::move(impl)), pixelSize_(pixelSize), style_(style) {}

// Defaulted here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const FontFile& file, int pixelSize, FontStyle style) {
    pixelSize = std::max(1, pixelSize);
    if (!AcquireTtf()) {
        Log::Error(std::string("[ERROR] Text rendering could not start: ") + TTF_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.faceIndex);
    if (impl->font == nullptr) {
        Log::Error("[ERROR] Font file " + file.path + " could not be opened: " + TTF_GetError());
        // Gives back the count from AcquireTtf, since the Impl destructor skips a null font.
        TTF_Quit();
        return nullptr;
    }
    int flags = TTF_STYLE_NORMAL;
    // The two flags are tested separately, so BoldItalic (3) sets both.
    if (HasStyle(style, FontStyle::Bold)) flags |= TTF_STYLE_BOLD;
    if (HasStyle(style, FontStyle::Italic)) flags |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(impl->font, flags);
    TTF_SetFontHinting(impl->font, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(impl->font, 1);
    return std::make_unique<Font>(Key{}, std::move(impl), pixelSize, style);
}

int Font::ascent() const {
    return TTF_FontAscent(impl_->font);
}
int Font::descent() const {
    // SDL2_ttf reports descent as a negative offset from the baseline, hence the sign change.
    return -TTF_FontDescent(impl_->font);
}
int Font::lineSkip() const {
    return TTF_FontLineSkip(impl_->font);
}

bool Font::HasGlyph(char32_t codepoint) const {
    return TTF_GlyphIsProvided32(impl_->font, codepoint) != 0;
}

int Font::Advance(char32_t codepoint) const {
    if (!HasGlyph(codepoint)) return 0;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(impl_->font, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) return 0;
    return advance;
}

int Font::Kerning(char32_t previous, char32_t next) const {
    return TTF_GetFontKerningSizeGlyphs32(impl_->font, previous, next);
}

GlyphBitmap Font::Render(char32_t codepoint) const {
    GlyphBitmap glyph;
    glyph.advance = Advance(codepoint);
    // A glyph the face has may still have no advance, as combining marks can, so only a missing
    // one stops here.
    if (glyph.advance == 0 && !HasGlyph(codepoint)) return glyph;
    // Drawn in opaque white so that the alpha channel alone carries the coverage.
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(impl_->font, codepoint, SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) return glyph;
    // Blended rendering gives 32-bit pixels; read them in one known layout whatever the build's.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) return glyph;

    // The surface is the glyph's line box: its top row is `ascent` above the baseline and its
    // left column is the pen. Crop to the inked pixels so the atlas stays small.
    const auto* base = static_cast<const uint8_t*>(surface->pixels);
    // Rows are stepped by pitch because a surface may pad them beyond width * 4 bytes.
    auto alpha = [&](int x, int y) { return base[y * surface->pitch + x * 4 + 3]; };
    // The box starts inside out, so maxX stays -1 when no pixel has ink.
    int minX = surface->w, minY = surface->h, maxX = -1, maxY = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (alpha(x, y) == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX >= 0) {
        // Both bounds are inclusive: ink in columns 2 to 6 gives a width of 5.
        glyph.coverage = Bitmap(maxX - minX + 1, maxY - minY + 1, PixelFormat::Alpha8);
        for (int y = minY; y <= maxY; ++y) {
            for (int x = minX; x <= maxX; ++x) {
                glyph.coverage.pixels[static_cast<size_t>((y - minY) * glyph.coverage.width + (x - minX))] =
                    alpha(x, y);
            }
        }
        glyph.bearingX = minX;
        // With an ascent of 12 and the first inked row at 3, the bitmap's top is 9 above the
        // baseline.
        glyph.top = ascent() - minY;
    }
    SDL_FreeSurface(surface);
    return glyph;
}

}  // namespace engine
