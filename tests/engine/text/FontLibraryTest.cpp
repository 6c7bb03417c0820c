/*
 * Checks font lookup, choice of face, measuring and rasterising against fonts installed on the
 * machine, so DejaVu Sans and WenQuanYi Micro Hei must be present. The fixture tests share one
 * default-built FontLibrary, made before the first of them and dropped after the last. The
 * missing-font test builds its own library instead, because it needs a family list with a gap and
 * a log that starts empty. Results are judged by size, format, covered pixels and relations
 * between bitmaps, so no reference images are needed.
 */
#include "engine/text/FontLibrary.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"

using engine::Bitmap;
using engine::FontLibrary;
using engine::FontLocator;
using engine::FontStyle;
using engine::PixelFormat;

namespace {

// One library for the suite: opening faces is the slow part and the tests only read.
class FontLibraryTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { fonts_ = std::make_unique<FontLibrary>(); }
    static void TearDownTestSuite() { fonts_.reset(); }
    static std::unique_ptr<FontLibrary> fonts_;
};
// Null until SetUpTestSuite runs, so only the bodies of the fixture's tests may use it.
std::unique_ptr<FontLibrary> FontLibraryTest::fonts_;

}  // namespace

TEST(FontLocator, FindsInstalledFamiliesAndRefusesSubstitutes) {
    const auto latin = FontLocator::Find(FontLibrary::kLatinFamily);
    ASSERT_TRUE(latin.has_value());
    EXPECT_EQ(latin->family, "DejaVu Sans");
    // The family name does not tell the weight, so the file path is checked for the bold face.
    EXPECT_NE(latin->path.find("Bold"), std::string::npos) << latin->path;

    const auto chinese = FontLocator::Find(FontLibrary::kChineseFamily);
    ASSERT_TRUE(chinese.has_value());
    EXPECT_EQ(chinese->family, "WenQuanYi Micro Hei");

    // An unknown or empty name must give an empty optional, not the nearest installed family.
    EXPECT_FALSE(FontLocator::Find("Quarry Nonexistent Sans").has_value());
    EXPECT_FALSE(FontLocator::Find("").has_value());
}

TEST_F(FontLibraryTest, ChineseAndLatinTextRasteriseToInkedBitmaps) {
    struct Case {
        const char* text;
        PixelFormat format;
    };
    const Case cases[] = {{"点击开始挖矿", PixelFormat::RGBA8},
                          {"Tap to dig", PixelFormat::RGBA8},
                          {"点击 Tap", PixelFormat::Alpha8},
                          {"Lv.5 120$", PixelFormat::Alpha8}};
    for (const Case& c : cases) {
        const Bitmap bitmap =
            fonts_->Rasterize(c.text, 32, engine::Color::White(), FontStyle::Normal, c.format);
        EXPECT_GT(bitmap.width, 0) << c.text;
        EXPECT_GT(bitmap.height, 0) << c.text;
        EXPECT_EQ(bitmap.format, c.format);
        // The buffer holds exactly height rows of stride each, with nothing extra at the end.
        EXPECT_EQ(bitmap.pixels.size(), static_cast<size_t>(bitmap.stride() * bitmap.height));
        // Real glyph ink, not a blank box: a good share of the pixels is covered.
        EXPECT_GT(bitmap.CountCovered(), bitmap.width * bitmap.height / 20) << c.text;
    }
}

TEST_F(FontLibraryTest, EachGlyphComesFromTheFirstFaceThatHasIt) {
    // The face indexes below mean something only with both families open: 0 is the Latin face and
    // 1 the Chinese one.
    ASSERT_EQ(fonts_->faceCount(), 2);
    EXPECT_EQ(fonts_->FaceFor(U'A'), 0);
    EXPECT_EQ(fonts_->FaceFor(U'7'), 0);
    EXPECT_EQ(fonts_->FaceFor(U'挖'), 1);
    EXPECT_EQ(fonts_->FaceFor(char32_t{0x10FFFD}), -1);  // private use: nobody draws it
    EXPECT_GT(fonts_->Advance(U'挖', 32), 0);
    // A character that no face has takes no width, so it leaves no gap in the text.
    EXPECT_EQ(fonts_->Advance(char32_t{0x10FFFD}, 32), 0);
}

TEST_F(FontLibraryTest, MeasuresGrowWithTextAndSize) {
    const auto one = fonts_->Measure("Tap", 32);
    const auto longer = fonts_->Measure("Tap to dig", 32);
    const auto bigger = fonts_->Measure("Tap", 64);
    const auto twoLines = fonts_->Measure("Tap\nTap", 32);
    EXPECT_GT(one.width, 0);
    EXPECT_GT(longer.width, one.width);
    // Twice the size gives about twice the width; the three pixels leave room for rounding at each
    // size.
    EXPECT_NEAR(bigger.width, 2 * one.width, 3);
    EXPECT_EQ(one.lineCount, 1);
    EXPECT_EQ(twoLines.lineCount, 2);
    // The width is that of the widest line, so a second equal line adds height only.
    EXPECT_EQ(twoLines.width, one.width);
    EXPECT_EQ(twoLines.height, 2 * one.height);
    EXPECT_EQ(one.height, fonts_->lineMetrics(32).lineHeight);
}

TEST_F(FontLibraryTest, BoldThickensAFaceThatIsNotBoldAlready) {
    // The Chinese face is regular, so bold is synthesised; the Latin face is bold by design.
    const Bitmap normal = fonts_->Rasterize("挖矿", 40, engine::Color::White(), FontStyle::Normal);
    const Bitmap bold = fonts_->Rasterize("挖矿", 40, engine::Color::White(), FontStyle::Bold);
    // Bold must cover over a tenth more: 500 covered pixels call for more than 550. The product
    // comes first because 11 / 10 alone is 1 in integers.
    EXPECT_GT(bold.CountCovered(), normal.CountCovered() * 11 / 10);
    const Bitmap italic = fonts_->Rasterize("Mine", 40, engine::Color::White(), FontStyle::Italic);
    const Bitmap upright = fonts_->Rasterize("Mine", 40, engine::Color::White(), FontStyle::Normal);
    EXPECT_NE(italic.pixels, upright.pixels);
}

TEST_F(FontLibraryTest, ColouredBitmapsCarryTheColourAndCoverageInAlpha) {
    const Bitmap bitmap = fonts_->Rasterize("I", 40, engine::Color(1, 0, 0, 1), FontStyle::Normal);
    bool sawFull = false;
    // Four values make one pixel, with alpha last. Fully transparent pixels are skipped, as their
    // colour does not show. Partly covered edge pixels must still hold full red, which means the
    // colour is not multiplied by the coverage.
    for (size_t i = 0; i < bitmap.pixels.size(); i += 4) {
        if (bitmap.pixels[i + 3] == 0) continue;
        EXPECT_EQ(bitmap.pixels[i + 0], 255);
        EXPECT_EQ(bitmap.pixels[i + 1], 0);
        if (bitmap.pixels[i + 3] == 255) sawFull = true;
    }
    EXPECT_TRUE(sawFull);
}

TEST(FontLibraryMissingFont, LogsOneErrorNamingItAndStillDrawsLatin) {
    // The capture has to exist before the library, because the error is logged while the library
    // is being built.
    engine::LogCapture log;
    FontLibrary fonts({FontLibrary::kLatinFamily, "Quarry Missing Hei"});
    EXPECT_EQ(log.Count("[ERROR]"), 1);
    EXPECT_TRUE(log.Contains("Quarry Missing Hei"));
    ASSERT_EQ(fonts.missingFamilies().size(), 1u);
    EXPECT_EQ(fonts.faceCount(), 1);

    // The Chinese glyphs are skipped; the Latin ones still draw, and asking again logs nothing.
    const Bitmap mixed = fonts.Rasterize("点击 Tap", 32);
    // The leading space matters: dropping the two Chinese characters from the mixed text leaves "
    // Tap", so only that string has the same width.
    const Bitmap latin = fonts.Rasterize(" Tap", 32);
    EXPECT_GT(mixed.CountCovered(), 0);
    EXPECT_EQ(mixed.width, latin.width);
    EXPECT_EQ(fonts.FaceFor(U'点'), -1);
    EXPECT_EQ(log.Count("[ERROR]"), 1);
}
