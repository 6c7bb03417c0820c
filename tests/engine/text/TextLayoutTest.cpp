/*
 * Checks how runs of text become placed glyphs and lines: advancing, wrapping, line breaks,
 * alignment and pixel density. Lay puts one string into a single run and builds the layout, and
 * Lines turns the result back into strings through the line index kept in each glyph. Real widths
 * depend on the installed fonts, so the tests lay out a sample first and derive box widths and
 * expected positions from it.
 */
#include "engine/text/TextLayout.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/text/Utf8.h"

using engine::FontLibrary;
using engine::HorizontalAlignment;
using engine::TextLayout;
using engine::TextLayoutSettings;
using engine::TextRun;

namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { fonts_ = std::make_unique<FontLibrary>(); }
    static void TearDownTestSuite() { fonts_.reset(); }

    // The span points at a local run, so the returned layout must not refer back to it.
    static TextLayout Lay(const char* text, TextLayoutSettings settings = {}, float size = 32) {
        const TextRun run{engine::utf8::Decode(text), size};
        return TextLayout::Build(*fonts_, std::span(&run, 1), settings);
    }
    // The text of each line, spaces included.
    static std::vector<std::u32string> Lines(const TextLayout& layout) {
        // Sized from the layout's own lines, so a line without glyphs still appears, as an empty
        // string.
        std::vector<std::u32string> lines(layout.lines.size());
        for (const auto& g : layout.glyphs)
            lines[static_cast<size_t>(g.line)].push_back(g.codepoint);
        return lines;
    }
    static std::unique_ptr<FontLibrary> fonts_;
};
std::unique_ptr<FontLibrary> TextLayoutTest::fonts_;

}  // namespace

TEST_F(TextLayoutTest, GlyphsAdvanceAlongOneBaseline) {
    const TextLayout layout = Lay("点击 Tap");
    ASSERT_EQ(layout.glyphs.size(), 6u);
    ASSERT_EQ(layout.lines.size(), 1u);
    for (size_t i = 1; i < layout.glyphs.size(); ++i) {
        EXPECT_GT(layout.glyphs[i].x, layout.glyphs[i - 1].x);
        EXPECT_EQ(layout.glyphs[i].baseline, layout.glyphs[0].baseline);
    }
    EXPECT_EQ(layout.glyphs[0].face, 1);  // Chinese from the second face
    EXPECT_EQ(layout.glyphs[3].face, 0);  // Latin from the first
    // The layout ends where the last glyph's advance ends, not at the edge of its ink.
    EXPECT_FLOAT_EQ(layout.width, layout.glyphs.back().x + layout.glyphs.back().advance);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBetweenChineseCharacters) {
    const float word = Lay("Dig").width;
    TextLayoutSettings settings;
    // One and a half words leave room for one word but not two. The space at a break stays with
    // the line it ends.
    settings.wrapWidth = word * 1.5f;
    EXPECT_EQ(Lines(Lay("Dig Dig Dig", settings)), (std::vector<std::u32string>{U"Dig ", U"Dig ", U"Dig"}));

    const float glyph = Lay("挖").width;
    // With a glyph 32 wide the box is 80: two characters take 64 and fit, a third would need 96.
    // Chinese text may break there without a space.
    settings.wrapWidth = glyph * 2.5f;
    EXPECT_EQ(Lines(Lay("点击开始挖矿", settings)), (std::vector<std::u32string>{U"点击", U"开始", U"挖矿"}));

    // A word wider than the box is cut rather than overflowing without end.
    settings.wrapWidth = Lay("W").width * 2.5f;
    const auto cut = Lines(Lay("WWWWW", settings));
    EXPECT_EQ(cut, (std::vector<std::u32string>{U"WW", U"WW", U"W"}));

    // The box is still two and a half W wide here; the small slack only absorbs float rounding.
    for (const auto& line : Lay("Dig Dig Dig", settings).lines)
        EXPECT_LE(line.width, settings.wrapWidth + 1e-3f);
}

TEST_F(TextLayoutTest, LineBreaksStackLinesWithoutTrailingSpaceWidth) {
    const TextLayout layout = Lay("Tap  \nto dig\n");
    ASSERT_EQ(layout.lines.size(), 3u);  // the final '\n' opens an empty line
    // Spaces before a line break add no width, so "Tap  " measures the same as "Tap".
    EXPECT_FLOAT_EQ(layout.lines[0].width, Lay("Tap").width);
    EXPECT_FLOAT_EQ(layout.lines[1].top, layout.lines[0].height);
    EXPECT_FLOAT_EQ(layout.height, layout.lines[0].height * 3);
    // Empty text has no lines, unlike text that ends in a line break, which gains an empty one.
    EXPECT_TRUE(Lay("").lines.empty());
}

TEST_F(TextLayoutTest, AlignsEachLineInTheBox) {
    struct Case {
        HorizontalAlignment alignment;
        float freeShare;  // of the free width left of the line
    };
    const Case cases[] = {
        {HorizontalAlignment::Left, 0}, {HorizontalAlignment::Center, 0.5f}, {HorizontalAlignment::Right, 1}};
    const float width = Lay("Sell").width;
    for (const Case& c : cases) {
        TextLayoutSettings settings;
        settings.alignWidth = 300;
        settings.alignment = c.alignment;
        const TextLayout layout = Lay("Sell", settings);
        // If the word were 60 wide, 240 would be left, and the first glyph would start at 0, 120
        // or 240.
        EXPECT_NEAR(layout.glyphs.front().x, (300 - width) * c.freeShare, 1e-3f);
    }
}

TEST_F(TextLayoutTest, PixelsPerUnitSharpensWithoutChangingLayoutSize) {
    TextLayoutSettings doubled;
    doubled.pixelsPerUnit = 2;
    const TextLayout plain = Lay("Upgrade", {}, 20);
    const TextLayout sharp = Lay("Upgrade", doubled, 20);
    // The pixel size is the run's size times pixelsPerUnit, 20 * 2 = 40, while widths stay in
    // layout units. The two may differ slightly through rounding at different pixel sizes, hence
    // the five per cent.
    EXPECT_EQ(plain.glyphs.front().pixelSize, 20);
    EXPECT_EQ(sharp.glyphs.front().pixelSize, 40);
    EXPECT_NEAR(sharp.width, plain.width, plain.width * 0.05f);
}
