/*
 * Caches rasterised glyphs and packs their coverage into pages. Find answers from glyphs_ or
 * missing_ when it can; otherwise it rasterises through the font library and has Place copy the
 * ink into the last page or a new one. Earlier pages are not searched for room again.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Empty pixels around each glyph, so bilinear sampling never bleeds a neighbour in.
constexpr int kPadding = 1;
}  // namespace

GlyphAtlas::GlyphAtlas(FontLibrary& fonts, int pageSize) : fonts_(fonts), pageSize_(std::max(64, pageSize)) {}

// Ends the life of every pointer that Find has returned.
void GlyphAtlas::Clear() {
    pages_.clear();
    glyphs_.clear();
    missing_.clear();
}

const AtlasGlyph* GlyphAtlas::Find(char32_t codepoint, int pixelSize, FontStyle style) {
    const Key key{codepoint, std::max(1, pixelSize), style};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (missing_.contains(key)) return nullptr;
    if (fonts_.FaceFor(codepoint) < 0) {
        missing_.emplace(key, true);
        return nullptr;
    }
    GlyphBitmap bitmap = fonts_.RasterizeGlyph(codepoint, key.pixelSize, style);
    AtlasGlyph glyph;
    glyph.advance = bitmap.advance;
    glyph.bearingX = bitmap.bearingX;
    glyph.top = bitmap.top;
    // If Place fails, page stays -1 but the advance is kept, so the text keeps its spacing. The
    // glyph is cached all the same, so the warning comes once per key.
    if (!bitmap.coverage.empty() && !Place(bitmap.coverage, glyph)) {
        Log::Warning("[WARNING] A glyph of " + std::to_string(key.pixelSize) +
                     " pixels does not fit a text atlas page; it is left blank.");
    }
    // Map elements do not move on a rehash, so the pointer holds until Clear.
    return &glyphs_.emplace(key, glyph).first->second;
}

bool GlyphAtlas::Place(const Bitmap& coverage, AtlasGlyph& glyph) {
    // Counts the gap before the glyph; the extra kPadding in the checks is the one after it. A
    // 10-pixel glyph advances the cursor by 11 but needs 12 free columns.
    const int w = coverage.width + kPadding;
    const int h = coverage.height + kPadding;
    if (w + kPadding > pageSize_ || h + kPadding > pageSize_) return false;

    // Shelf packing: glyphs of one line of text have similar heights, so rows of them waste little.
    auto fits = [&](Page& p) {
        // The open shelf may still grow to h, as nothing lies below it yet.
        if (p.cursorX + w + kPadding <= pageSize_ &&
            p.shelfY + std::max(p.shelfHeight, h) + kPadding <= pageSize_) {
            return true;
        }
        // Open a new shelf below the current one.
        const int nextY = p.shelfY + p.shelfHeight;
        if (nextY + h + kPadding > pageSize_) return false;
        p.shelfY = nextY;
        p.shelfHeight = 0;
        p.cursorX = 0;
        return true;
    };
    Page* page = pages_.empty() ? nullptr : &pages_.back();
    if (page == nullptr || !fits(*page)) {
        // A fresh page needs no fits call, because the size check above already ensures room.
        pages_.push_back({Bitmap(pageSize_, pageSize_, PixelFormat::Alpha8), 0, 0, 0, 0});
        page = &pages_.back();
    }
    const int x = page->cursorX + kPadding;
    const int y = page->shelfY + kPadding;
    for (int row = 0; row < coverage.height; ++row) {
        // Copied row by row because the page's rows are longer than the glyph's.
        std::memcpy(&page->pixels.pixels[static_cast<size_t>((y + row) * pageSize_ + x)],
                    &coverage.pixels[static_cast<size_t>(row * coverage.width)],
                    static_cast<size_t>(coverage.width));
    }
    page->cursorX += w;
    page->shelfHeight = std::max(page->shelfHeight, h);
    ++page->version;

    const float size = static_cast<float>(pageSize_);
    glyph.page = static_cast<int>(pages_.size()) - 1;
    glyph.x = x;
    glyph.y = y;
    glyph.width = coverage.width;
    glyph.height = coverage.height;
    glyph.uv = Rect{static_cast<float>(x) / size, static_cast<float>(y) / size,
                    static_cast<float>(coverage.width) / size, static_cast<float>(coverage.height) / size};
    return true;
}

}  // namespace engine
