/*
 * Exercises the atlas that draws a glyph on first request, packs it into a square page and returns
 * an entry telling where it is. The first test fills pages kept small on purpose and compares each
 * entry with the page's pixels, its texture coordinates and the glyphs placed before it. The
 * second covers glyphs without ink, what makes two entries distinct, and clearing. Each test has
 * its own atlas, while the font library is shared by the suite.
 */
#include "engine/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/text/Utf8.h"

using engine::AtlasGlyph;
using engine::FontLibrary;
using engine::GlyphAtlas;

namespace {
class GlyphAtlasTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { fonts_ = std::make_unique<FontLibrary>(); }
    static void TearDownTestSuite() { fonts_.reset(); }
    static std::unique_ptr<FontLibrary> fonts_;
};
std::unique_ptr<FontLibrary> GlyphAtlasTest::fonts_;

// The comparisons are strict, so glyphs that only touch do not overlap: with one at x 0 and 10
// wide and the next at x 10, 10 < 0 + 10 is false. Glyphs on different pages cannot overlap.
bool Overlap(const AtlasGlyph& a, const AtlasGlyph& b) {
    return a.page == b.page && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}
}  // namespace

TEST_F(GlyphAtlasTest, GlyphsAreCachedPackedWithoutOverlapAndCopiedIn) {
    GlyphAtlas atlas(*fonts_, 64);
    std::vector<AtlasGlyph> placed;
    for (char32_t c : engine::utf8::Decode("点击开始挖矿ABCDEFGHIJKLMNOP0123456789")) {
        const AtlasGlyph* g = atlas.Find(c, 24);
        ASSERT_NE(g, nullptr);
        ASSERT_GE(g->page, 0);
        EXPECT_LE(g->x + g->width, atlas.pageSize());
        EXPECT_LE(g->y + g->height, atlas.pageSize());
        // The page holds the glyph's ink where the entry says.
        int inked = 0;
        for (int y = g->y; y < g->y + g->height; ++y)
            for (int x = g->x; x < g->x + g->width; ++x)
                inked += atlas.page(g->page).alphaAt(x, y) != 0;
        EXPECT_GT(inked, 0);
        // Texture coordinates are fractions of the page: x 16 on a 64-pixel page is 0.25.
        EXPECT_NEAR(g->uv.x * atlas.pageSize(), g->x, 1e-3);
        EXPECT_NEAR(g->uv.width * atlas.pageSize(), g->width, 1e-3);
        for (const AtlasGlyph& other : placed)
            EXPECT_FALSE(Overlap(*g, other));
        // A copy is kept, so the list does not depend on the pointer staying valid through later
        // lookups.
        placed.push_back(*g);
    }
    const int count = atlas.glyphCount();
    const uint64_t version = atlas.pageVersion(0);
    // Asking again must be a plain cache hit: the same entry, no new glyph and an unchanged page
    // version.
    EXPECT_EQ(atlas.Find(U'挖', 24), atlas.Find(U'挖', 24));
    EXPECT_EQ(atlas.glyphCount(), count);
    EXPECT_EQ(atlas.pageVersion(0), version);
    // Thirty-odd glyphs of 24 pixels overflow one 64-pixel page.
    EXPECT_GT(atlas.pageCount(), 1);
}

TEST_F(GlyphAtlasTest, BlankAndMissingGlyphs) {
    GlyphAtlas atlas(*fonts_);
    const AtlasGlyph* space = atlas.Find(U' ', 32);
    ASSERT_NE(space, nullptr);
    // Page -1 marks a glyph with nothing to draw that still moves the pen. That differs from null,
    // which means no face has the character.
    EXPECT_EQ(space->page, -1);
    EXPECT_GT(space->advance, 0);
    EXPECT_EQ(atlas.Find(char32_t{0x10FFFD}, 32), nullptr);
    // Sizes and styles are separate entries.
    EXPECT_NE(atlas.Find(U'A', 32), atlas.Find(U'A', 33));
    EXPECT_NE(atlas.Find(U'A', 32), atlas.Find(U'A', 32, engine::FontStyle::Bold));
    atlas.Clear();
    EXPECT_EQ(atlas.pageCount(), 0);
    EXPECT_EQ(atlas.glyphCount(), 0);
}
