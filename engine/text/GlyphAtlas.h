// A cache of rasterised glyphs packed into square coverage pages, so every label draws from a few
// textures and glyph quads can be drawn in one instanced batch per page. Glyphs are rasterised on
// first use; a page's version changes whenever glyphs are added to it, telling the renderer to
// upload it again.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/text/Bitmap.h"
#include "engine/text/FontLibrary.h"

namespace engine {

struct AtlasGlyph {
    int page = -1;  // -1 for a blank glyph (a space): nothing to draw
    // Placement in the page in pixels (top-left origin) and as texture coordinates, with v = 0 at
    // the page's top row.
    int x = 0, y = 0, width = 0, height = 0;
    Rect uv;
    // Pixels right of the pen and above the baseline of the bitmap's top-left corner.
    int bearingX = 0;
    int top = 0;
    int advance = 0;
};

class GlyphAtlas {
  public:
    // Pages are `pageSize` pixels square. [Limit: >= 64]
    explicit GlyphAtlas(FontLibrary& fonts, int pageSize = 1024);

    // The glyph at a pixel size and style; null when no installed face draws it. A glyph larger
    // than a page is left blank.
    const AtlasGlyph* Find(char32_t codepoint, int pixelSize, FontStyle style = FontStyle::Normal);

    int pageSize() const { return pageSize_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Alpha8 coverage, pageSize × pageSize.
    const Bitmap& page(int index) const { return pages_[static_cast<size_t>(index)].pixels; }
    uint64_t pageVersion(int index) const { return pages_[static_cast<size_t>(index)].version; }
    int glyphCount() const { return static_cast<int>(glyphs_.size()); }
    // Drops every glyph and page (for example after the canvas scale changed a lot).
    void Clear();

    FontLibrary& fonts() { return fonts_; }

  private:
    struct Page {
        Bitmap pixels;
        uint64_t version = 0;
        int shelfY = 0;       // top of the open shelf
        int shelfHeight = 0;  // its height so far
        int cursorX = 0;      // next free column on it
    };
    struct Key {
        char32_t codepoint;
        int pixelSize;
        FontStyle style;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<uint64_t>()((static_cast<uint64_t>(k.codepoint) << 24) ^
                                         (static_cast<uint64_t>(k.pixelSize) << 4) ^
                                         static_cast<uint64_t>(k.style));
        }
    };
    bool Place(const Bitmap& coverage, AtlasGlyph& glyph);

    FontLibrary& fonts_;
    int pageSize_;
    std::vector<Page> pages_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    std::unordered_map<Key, bool, KeyHash> missing_;
};

}  // namespace engine
