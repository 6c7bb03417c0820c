/*
 * Checks the meshes a text component builds: which glyphs get quads, where they sit, how large
 * they are rasterised and what colour they carry. A test sets the text and its style, builds the
 * mesh at the canvas's current scale, and then reads the quads or the layout. Atlas pages are
 * looked up by the page number stored in each mesh part.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "engine/text/GlyphAtlas.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace ui_test;

namespace {

class Label : public UITest {
  protected:
    // The rectangle is 600 x 200 units around its own centre, so local x runs from -300 to 300 and
    // y from -100 to 100. The alignment and wrapping numbers below depend on this.
    Label() {
        canvas_ = MakeCanvas();
        RectTransform* rect = MakeRect("label", canvas_->transform(), {0, 0}, {600, 200});
        text_ = rect->gameObject()->AddComponent<Text>();
        text_->setFontSize(48);
    }
    // The scale is read anew on each call, so a screen change reaches the text only when the mesh
    // is built again.
    UIMesh Mesh() {
        UIMesh mesh;
        text_->PopulateMesh(mesh, canvas_->scaleFactor());
        return mesh;
    }
    Canvas* canvas_;
    Text* text_;
};

}  // namespace

TEST_F(Label, ChineseAndLatinTextBecomeGlyphQuadsFromTheAtlas) {
    struct Case {
        const char* text;
        int glyphs;
    };
    // Spaces take up room but produce no quad: "Tap to dig" has ten characters and eight glyphs.
    const Case cases[] = {{"点击开始挖矿", 6}, {"Tap to dig", 8}, {"点击 Tap", 5}};
    for (const Case& c : cases) {
        text_->setText(c.text);
        const UIMesh mesh = Mesh();
        EXPECT_EQ(mesh.quadCount(), c.glyphs) << c.text;
        for (const auto& part : mesh.parts()) {
            // The page number is used as an index on the next line, so a negative one has to end
            // the test here.
            ASSERT_GE(part.texture.glyphPage, 0);
            const Bitmap& page = Text::glyphAtlas().page(part.texture.glyphPage);
            for (const UIQuad& q : part.quads) {
                // The quad samples inked atlas pixels (rows counted from the bottom here).
                const Vector2 uvMid = (q.uv[0] + q.uv[2]) * 0.5f;
                const int x = static_cast<int>(uvMid.x * page.width);
                // Bitmap rows count from the top while v counts from the bottom. On a page 256
                // high, v = 0.25 gives row 255 - 64 = 191.
                const int y = page.height - 1 - static_cast<int>(uvMid.y * page.height);
                int inked = 0;
                // The exact middle of a glyph can be blank, as in an "o", so a 5 x 5 block around
                // it is searched for ink.
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        inked += page.alphaAt(x + dx, y + dy) != 0;
                EXPECT_GT(inked, 0) << c.text;
                EXPECT_GT(q.position[2].x - q.position[0].x, 0);
            }
        }
    }
}

TEST_F(Label, GlyphsAreRasterisedAtTheirOnScreenSize) {
    text_->setText("Lv.5");
    Mesh();
    // 48 units on a canvas scaled by one half.
    EXPECT_EQ(text_->layout().glyphs.front().pixelSize, 24);
    Screen::StateWriter::SetSize(1080, 1920);
    Mesh();
    EXPECT_EQ(text_->layout().glyphs.front().pixelSize, 48);
}

TEST_F(Label, AlignmentPlacesTheTextInTheRectangle) {
    text_->setText("MAX");
    struct Case {
        TextAnchor anchor;
        float x;  // 0 left edge, 0.5 centred, 1 right edge
        float y;  // 1 top, 0.5 middle, 0 bottom
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 1},  {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                          {TextAnchor::LowerRight, 1, 0}, {TextAnchor::UpperRight, 1, 1},
                          {TextAnchor::LowerLeft, 0, 0},  {TextAnchor::MiddleLeft, 0, 0.5f}};
    for (const Case& c : cases) {
        text_->setAlignment(c.anchor);
        const Rect ink = Mesh().Bounds();
        // The free space is what the ink leaves over, and the anchor decides how much of it lies
        // to the left and below. Ink 100 wide leaves 500: a gap of 0, 250 or 500 for left, centre
        // and right.
        const float freeX = 600 - ink.width, freeY = 200 - ink.height;
        // Glyph bearings move the ink a little inside the line box.
        EXPECT_NEAR(ink.x + 300, freeX * c.x, 12) << static_cast<int>(c.anchor);
        EXPECT_NEAR(ink.y + 100, freeY * c.y, 20) << static_cast<int>(c.anchor);
    }
}

TEST_F(Label, RichTextColoursItsRunsAndLongTextWraps) {
    text_->setColor({0.1f, 0.1f, 0.1f, 1});
    text_->setText("+<color=#3CCB5A>10</color>$");
    const UIMesh mesh = Mesh();
    // The tags themselves must not be drawn, which leaves "+", "1", "0" and "$".
    ASSERT_EQ(mesh.quadCount(), 4);
    std::vector<Color> colours;
    for (const auto& part : mesh.parts())
        for (const UIQuad& q : part.quads)
            colours.push_back(q.color);
    EXPECT_EQ(colours[0], (Color{0.1f, 0.1f, 0.1f, 1}));
    EXPECT_EQ(colours[1], Color::FromHex("#3CCB5A"));
    EXPECT_EQ(colours[2], Color::FromHex("#3CCB5A"));
    EXPECT_EQ(colours[3], (Color{0.1f, 0.1f, 0.1f, 1}));

    // Fourteen characters at about 48 units each need some 670, more than the 600 available. There
    // are no spaces, so the line has to break between characters.
    text_->setText("将机器移动到销售区域进行销售");
    Mesh();
    EXPECT_GT(text_->layout().lines.size(), 1u);
    EXPECT_LE(text_->layout().width, 600 + 1e-3f);
    text_->setWrap(false);
    Mesh();
    EXPECT_EQ(text_->layout().lines.size(), 1u);
    // The preferred width is not held to the rectangle, so it shows the room the single line would
    // need.
    EXPECT_GT(text_->preferredWidth(), 600);
    EXPECT_GT(text_->preferredHeight(), 0);
}

TEST_F(Label, AnOutlineIsFourDarkCopiesShiftedDiagonallyUnderTheText) {
    text_->setText("+1");
    text_->setColor({1, 1, 1, 0.5f});
    // Built before the outline is set, as the reference for positions and texture coordinates.
    const UIMesh plain = Mesh();
    ASSERT_EQ(plain.quadCount(), 2);
    text_->setOutline({0, 0, 0, 0.6f}, 3);
    const UIMesh outlined = Mesh();
    // Two glyphs drawn five times: four shifted copies and the text.
    ASSERT_EQ(outlined.quadCount(), 10);
    std::vector<UIQuad> quads;
    for (const auto& part : outlined.parts())
        quads.insert(quads.end(), part.quads.begin(), part.quads.end());
    const UIQuad& plus = plain.parts().front().quads.front();
    // Copies of "+" then "1" for each shift, the text itself last, in its own colour.
    const Vector2 shifts[] = {{-3, -3}, {3, -3}, {-3, 3}, {3, 3}};
    for (size_t i = 0; i < 4; ++i) {
        // Each copy has two quads, so i * 2 picks its "+", and index 8 is the "+" of the text
        // itself.
        const UIQuad& copy = quads[i * 2];
        EXPECT_LT(glm::length(copy.position[0] - (plus.position[0] + shifts[i])), 1e-4f) << i;
        EXPECT_EQ(copy.uv, plus.uv);
        // The outline's alpha is multiplied by the text's: 0.6 x 0.5 = 0.3.
        EXPECT_EQ(copy.color, (Color{0, 0, 0, 0.3f})) << "faded with the text";
    }
    EXPECT_EQ(quads[8].position, plus.position);
    EXPECT_EQ(quads[8].color, (Color{1, 1, 1, 0.5f}));
}
