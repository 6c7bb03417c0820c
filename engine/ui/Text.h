// A text label: UTF-8 (Chinese included), a font size in canvas units, a colour, an alignment in
// its rectangle and simple rich text (<b>, <i>, <color=#RRGGBB>, <size=N>). Lines wrap at the
// rectangle's width unless wrapping is off; glyphs come from the shared glyph atlas, rasterised at
// the size they take on screen.
#pragma once

#include <string>
#include <vector>

#include "engine/text/FontStyle.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

class GlyphAtlas;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
  public:
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // Canvas units. [Limit: > 0]
    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size > 0 ? size : fontSize_; }
    FontStyle fontStyle() const { return fontStyle_; }
    void setFontStyle(FontStyle style) { fontStyle_ = style; }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor alignment) { alignment_ = alignment; }
    bool supportRichText() const { return richText_; }
    void setSupportRichText(bool value) { richText_ = value; }
    // Off, lines break at '\n' only and may run past the rectangle.
    bool wrap() const { return wrap_; }
    void setWrap(bool value) { wrap_ = value; }
    // Multiplies the line height. [Limit: > 0]
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float spacing) { lineSpacing_ = spacing > 0 ? spacing : lineSpacing_; }

    // A dark edge around the glyphs so the text reads on any background: four copies in
    // `outlineColor` (faded with the text's own colour), shifted diagonally by `outlineDistance`
    // canvas units, under the text.
    // Distance 0 (the default) draws none.
    Color outlineColor() const { return outlineColor_; }
    float outlineDistance() const { return outlineDistance_; }
    void setOutline(Color color, float distance) {
        outlineColor_ = color;
        outlineDistance_ = distance > 0 ? distance : 0;
    }

    // The size the text needs without wrapping, in canvas units.
    float preferredWidth();
    float preferredHeight();

    // The glyphs as last laid out for drawing (or for the preferred sizes).
    const TextLayout& layout() const { return layout_; }

    void PopulateMesh(UIMesh& mesh, float pixelsPerUnit) override;

    // The atlas every label draws from (over FontLibrary::Shared()).
    static GlyphAtlas& glyphAtlas();

  private:
    const TextLayout& Layout(float wrapWidth, float alignWidth, float pixelsPerUnit);

    std::string text_;
    float fontSize_ = 32;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
    bool wrap_ = true;
    float lineSpacing_ = 1;
    Color outlineColor_{0, 0, 0, 0.5f};
    float outlineDistance_ = 0;

    // The glyphs' quads of the mesh being made, kept so a frame does not allocate.
    struct GlyphQuad {
        Rect quad;
        Rect uv;
        Color color;
        int page;
    };
    std::vector<GlyphQuad> glyphQuads_;

    // What the cached layout was built from.
    struct Inputs {
        std::string text;
        float fontSize = 0;
        FontStyle style = FontStyle::Normal;
        Color color;
        bool richText = true;
        float wrapWidth = 0, alignWidth = 0, pixelsPerUnit = 0, lineSpacing = 0;
        HorizontalAlignment alignment = HorizontalAlignment::Left;
    };
    Inputs built_;
    bool hasLayout_ = false;
    TextLayout layout_;
};

}  // namespace engine
