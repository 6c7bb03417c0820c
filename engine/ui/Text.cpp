/*
 * Lays out a label's string and turns its glyphs into textured quads. PopulateMesh asks Layout for
 * the placed glyphs, finds each one's bitmap in the atlas shared by every label, then adds the
 * outline copies and the glyphs to the mesh. Layout keeps one result beside the inputs it was
 * built from, and the preferred sizes go through that same slot. Setters therefore only store
 * values, and the next Layout call notices the difference.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/text/GlyphAtlas.h"
#include "engine/text/RichText.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
HorizontalAlignment Horizontal(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return HorizontalAlignment::Center;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return HorizontalAlignment::Right;
        default:
            return HorizontalAlignment::Left;
    }
}
// 0 top, 0.5 middle, 1 bottom: the share of the free height above the text.
float VerticalShare(TextAnchor a) {
    switch (a) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return 0.5f;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            return 1;
        default:
            return 0;
    }
}
}  // namespace

GlyphAtlas& Text::glyphAtlas() {
    static GlyphAtlas atlas(FontLibrary::Shared());
    return atlas;
}

// A wrapWidth of 0 means no wrapping. The result refers to layout_, so a later call with other
// inputs overwrites what the caller sees.
const TextLayout& Text::Layout(float wrapWidth, float alignWidth, float pixelsPerUnit) {
    const HorizontalAlignment alignment = Horizontal(alignment_);
    // Compared field by field, so a label drawn unchanged each frame copies nothing.
    if (hasLayout_ && built_.text == text_ && built_.fontSize == fontSize_ && built_.style == fontStyle_ &&
        built_.color == color() && built_.richText == richText_ && built_.wrapWidth == wrapWidth &&
        built_.alignWidth == alignWidth && built_.pixelsPerUnit == pixelsPerUnit &&
        built_.lineSpacing == lineSpacing_ && built_.alignment == alignment) {
        return layout_;
    }
    Inputs inputs{text_,     fontSize_,  fontStyle_,    color(),      richText_,
                  wrapWidth, alignWidth, pixelsPerUnit, lineSpacing_, alignment};
    const std::vector<TextRun> runs = RichText::Parse(text_, fontSize_, color(), fontStyle_, richText_);
    TextLayoutSettings settings;
    settings.wrapWidth = wrapWidth;
    settings.alignWidth = alignWidth;
    settings.alignment = inputs.alignment;
    settings.lineSpacing = lineSpacing_;
    settings.pixelsPerUnit = pixelsPerUnit;
    layout_ = TextLayout::Build(glyphAtlas().fonts(), runs, settings);
    // The key is replaced only after the layout, so an exception while parsing or building leaves
    // the old pair matching.
    built_ = std::move(inputs);
    hasLayout_ = true;
    return layout_;
}

// Measures at the scale last used, or 1 before any layout. This takes over the cache slot, so
// drawing at a nonzero width afterwards lays the text out again.
float Text::preferredWidth() {
    return Layout(0, 0, hasLayout_ ? built_.pixelsPerUnit : 1).width;
}

float Text::preferredHeight() {
    return Layout(0, 0, hasLayout_ ? built_.pixelsPerUnit : 1).height;
}

void Text::PopulateMesh(UIMesh& mesh, float pixelsPerUnit) {
    const Rect r = rectTransform()->rect();
    // Bitmap metrics are divided by this below, so a zero or negative scale falls back to 1.
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    const TextLayout& layout = Layout(wrap_ ? r.width : 0, r.width, ppu);
    if (layout.glyphs.empty()) return;

    // With y up, a rectangle with yMax 50 and height 100 holding 40 units of middle-aligned text
    // gives 50 - 60 * 0.5 = 20. Text taller than the rectangle makes the free height negative and,
    // when centred, spills equally above and below.
    const float top = r.yMax() - (r.height - layout.height) * VerticalShare(alignment_);
    GlyphAtlas& atlas = glyphAtlas();
    const float pageSize = static_cast<float>(atlas.pageSize());
    const Color t = tint();
    // Each glyph's place is found once; the edge's copies are the same quads shifted.
    glyphQuads_.clear();
    for (const PlacedGlyph& g : layout.glyphs) {
        const AtlasGlyph* glyph = atlas.Find(g.codepoint, g.pixelSize, g.style);
        if (glyph == nullptr || glyph->page < 0) continue;
        // Layout positions are in canvas units but the atlas measures in pixels: at ppu 2, a
        // bearing of 6 pixels moves the quad 3 units.
        const float left = r.x + g.x + static_cast<float>(glyph->bearingX) / ppu;
        const float glyphTop = top - g.baseline + static_cast<float>(glyph->top) / ppu;
        const Rect quad{left, glyphTop - static_cast<float>(glyph->height) / ppu,
                        static_cast<float>(glyph->width) / ppu, static_cast<float>(glyph->height) / ppu};
        // Atlas rows run top-down; interface textures have v = 0 at the bottom.
        const Rect uv{static_cast<float>(glyph->x) / pageSize,
                      1.0f - static_cast<float>(glyph->y + glyph->height) / pageSize,
                      static_cast<float>(glyph->width) / pageSize,
                      static_cast<float>(glyph->height) / pageSize};
        glyphQuads_.push_back({quad, uv, g.color, glyph->page});
    }
    auto tinted = [&t](Color c) { return Color{c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a}; };
    if (outlineDistance_ > 0 && outlineColor_.a > 0) {
        const float d = outlineDistance_;
        // The copies of all glyphs go in before any glyph itself, so one letter's edge cannot
        // cover its neighbour.
        for (const Vector2 offset : {Vector2{-d, -d}, Vector2{d, -d}, Vector2{-d, d}, Vector2{d, d}}) {
            for (const GlyphQuad& q : glyphQuads_) {
                // The edge fades with the glyph's own colour.
                const Color edge{outlineColor_.r, outlineColor_.g, outlineColor_.b,
                                 outlineColor_.a * q.color.a};
                const Rect shifted{q.quad.x + offset.x, q.quad.y + offset.y, q.quad.width, q.quad.height};
                mesh.AddRect(UITexture{nullptr, q.page}, shifted, q.uv, tinted(edge));
            }
        }
    }
    for (const GlyphQuad& q : glyphQuads_)
        mesh.AddRect(UITexture{nullptr, q.page}, q.quad, q.uv, tinted(q.color));
}

}  // namespace engine
