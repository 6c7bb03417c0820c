/*
 * Checks how mine settings are read from JSON: the values accepted, the defaults for optional
 * fields, the error for each kind of bad value, and reading one file over the values of another.
 * Most cases go through ReadError, which wraps a text in an AssetReader, passes its root to
 * MineSettings::Read and returns the reader's error as text. Read hands its result back by value
 * and reports faults through the reader, so ok() has to be asked after Read, not just before it.
 * Load takes a path and a settings object to fill, and returns the error, if there is one, as an
 * optional.
 */
#include "game/mine/MineSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/assets/AssetReader.h"
#include "game/mine/StoneMineGenerator.h"

using namespace game;

namespace {

// One row of the table of faulty files. `why` labels the row in a failure message, `text` is the
// complete JSON, and `field` is the dotted path the error must name, with an index for list
// entries, as in mine.variants[0].color.
struct BrokenFile {
    std::string why;
    std::string text;
    std::string field;
};

// Reads `text` as if it were mine.json; the error, if any, as "file: field: message".
std::string ReadError(const std::string& text, MineSettings* out = nullptr) {
    AssetReader reader = AssetReader::FromText("mine.json", text);
    MineSettings settings;
    // If the text already put the reader in error, Read is skipped and `settings` keeps its
    // defaults.
    if (reader.ok()) settings = MineSettings::Read(reader.root());
    // The copy is made on failure too, so a caller must check the returned text before using the
    // values.
    if (out != nullptr) *out = settings;
    // ok() is asked a second time because Read records a bad field in the same reader.
    return reader.ok() ? "" : reader.error().ToString();
}

// Two variants are given so that a test can tell a list that was read or kept from the single
// default one. The text serves both as a file of its own and as the base that another file is read
// over.
const char* const kWhole =
    R"({"mine": {"initialRadiusDistance": 4, "generatedLayerCount": 2, "stoneSize": 1.5,
    "rowSpacing": 0.25, "blockLifeStrength": 7, "fracturePiecesPerSide": 2, "faceShading": 0.1,
    "variants": [{"name": "Grey", "color": "#808080"}, {"name": "Warm", "color": "#907060"}]}})";

}  // namespace

TEST(MineSettingsFile, TheGameFileHoldsTheMineOfTheFirstSubLevelThatTheOthersStartFrom) {
    MineSettings settings;
    // 99 is not what the file holds, so finding 3 below shows that Load really wrote into this
    // object.
    settings.generatedLayerCount = 99;
    const auto error = MineSettings::Load(AssetPaths::Resolve(MineSettings::kAssetName), settings);
    ASSERT_FALSE(error.has_value()) << error->ToString();
    EXPECT_EQ(settings.initialRadiusDistance, 6.0f);
    EXPECT_EQ(settings.generatedLayerCount, 3);
    EXPECT_EQ(settings.stoneSize, 1.0f);
    EXPECT_EQ(settings.rowSpacing, 0.0f);
    EXPECT_EQ(settings.blockLifeStrength, 3);
    EXPECT_GE(settings.fracturePiecesPerSide, 2);
    ASSERT_FALSE(settings.variants.empty());
    // Grey-brown around #8C7B6B, each variant within a few per cent of it.
    const engine::Color base(0x8C / 255.0f, 0x7B / 255.0f, 0x6B / 255.0f);
    // Each channel may be off by 0.05 on a scale of 0 to 1, which is nearly 13 steps of 255. Red
    // 0x8C is 140, so 128 to 152 passes.
    for (const StoneBlockVariant& variant : settings.variants) {
        EXPECT_FALSE(variant.name.empty());
        EXPECT_NEAR(variant.color.r, base.r, 0.05f) << variant.name;
        EXPECT_NEAR(variant.color.g, base.g, 0.05f) << variant.name;
        EXPECT_NEAR(variant.color.b, base.b, 0.05f) << variant.name;
    }
    // Only the layout numbers go into the count. Results from 125 to 135 pass, so a change to
    // radius, layers, size or spacing in the game file must keep the mine in that range.
    EXPECT_NEAR(static_cast<double>(StoneMineGenerator::CountBlocks(settings.initialRadiusDistance,
                                                                    settings.generatedLayerCount,
                                                                    settings.stoneSize, settings.rowSpacing)),
                130.0, 5.0);
}

TEST(MineSettingsFile, EveryFieldIsReadAndTheOptionalOnesHaveDefaults) {
    MineSettings read;
    ASSERT_EQ(ReadError(kWhole, &read), "");
    EXPECT_EQ(read.initialRadiusDistance, 4.0f);
    EXPECT_EQ(read.generatedLayerCount, 2);
    EXPECT_EQ(read.stoneSize, 1.5f);
    EXPECT_EQ(read.rowSpacing, 0.25f);
    EXPECT_EQ(read.blockLifeStrength, 7);
    EXPECT_EQ(read.fracturePiecesPerSide, 2);
    // 0.1 has no exact binary form, so this holds only if the number in the file ends up as the
    // same float as the literal.
    EXPECT_EQ(read.faceShading, 0.1f);
    ASSERT_EQ(read.variants.size(), 2u);
    EXPECT_EQ(read.variants[1].name, "Warm");
    EXPECT_EQ(read.variants[1].color, engine::Color::FromHex("#907060"));

    // Leaves out fracturePiecesPerSide, faceShading and variants, the three optional fields.
    MineSettings minimal;
    ASSERT_EQ(ReadError(R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": 3, "stoneSize": 1,
        "rowSpacing": 0, "blockLifeStrength": 5}})",
                        &minimal),
              "");
    // The expected values come from a default-built object, not from fixed numbers, so changing a
    // default needs no edit here.
    const MineSettings defaults;
    EXPECT_EQ(minimal.fracturePiecesPerSide, defaults.fracturePiecesPerSide);
    EXPECT_EQ(minimal.faceShading, defaults.faceShading);
    // A missing list gives the one default variant, while a list that is present but empty is an
    // error, as a row of the next test shows.
    ASSERT_EQ(minimal.variants.size(), 1u);
    EXPECT_EQ(minimal.variants[0].color, defaults.variants[0].color);
}

TEST(MineSettingsFile, ABrokenFileNamesTheFileAndTheField) {
    // After the first row, which has no mine at all, each row spoils a single thing in a file that
    // otherwise has every required field. That way the field named in the error can only come from
    // that one fault.
    const std::vector<BrokenFile> cases = {
        {"no mine", R"({"level": {}})", "mine"},
        {"no layer count", R"({"mine": {"initialRadiusDistance": 6, "stoneSize": 1, "rowSpacing": 0,
            "blockLifeStrength": 5}})",
         "mine.generatedLayerCount"},
        {"no layers", R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": 0, "stoneSize": 1,
            "rowSpacing": 0, "blockLifeStrength": 5}})",
         "mine.generatedLayerCount"},
        {"zero size", R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": 3, "stoneSize": 0,
            "rowSpacing": 0, "blockLifeStrength": 5}})",
         "mine.stoneSize"},
        {"size as text",
         R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": 3, "stoneSize": "big",
            "rowSpacing": 0, "blockLifeStrength": 5}})",
         "mine.stoneSize"},
        {"negative spacing",
         R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": 3, "stoneSize": 1,
            "rowSpacing": -1, "blockLifeStrength": 5}})",
         "mine.rowSpacing"},
        {"life of a fraction",
         R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": 3, "stoneSize": 1,
            "rowSpacing": 0, "blockLifeStrength": 2.5}})",
         "mine.blockLifeStrength"},
        {"one piece a side",
         R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": 3, "stoneSize": 1,
            "rowSpacing": 0, "blockLifeStrength": 5, "fracturePiecesPerSide": 1}})",
         "mine.fracturePiecesPerSide"},
        {"empty variant list",
         R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": 3, "stoneSize": 1,
            "rowSpacing": 0, "blockLifeStrength": 5, "variants": []}})",
         "mine.variants"},
        {"variant colour", R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": 3, "stoneSize": 1,
            "rowSpacing": 0, "blockLifeStrength": 5, "variants": [{"name": "A", "color": "grey"}]}})",
         "mine.variants[0].color"},
        {"variant name", R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": 3, "stoneSize": 1,
            "rowSpacing": 0, "blockLifeStrength": 5, "variants": [{"name": "", "color": "#808080"}]}})",
         "mine.variants[0].name"},
        {"too big a mine",
         R"({"mine": {"initialRadiusDistance": 10, "generatedLayerCount": 400, "stoneSize": 1,
            "rowSpacing": 0, "blockLifeStrength": 5}})",
         "mine.generatedLayerCount"},
    };
    for (const BrokenFile& c : cases) {
        const std::string error = ReadError(c.text);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "begins with" test. For the zero size row the error must begin with "mine.json:
        // mine.stoneSize: ", and the wording after that is free. A broken file that is accepted
        // fails here as well.
        EXPECT_EQ(error.rfind("mine.json: " + c.field + ": ", 0), 0u) << c.why << ": " << error;
    }
}

TEST(MineSettingsFile, AFileThatCannotBeReadIsAnErrorAndLeavesTheSettingsAlone) {
    MineSettings settings;
    // A marker value: if Load touched the settings before finding that the file is missing, 42
    // would be gone.
    settings.generatedLayerCount = 42;
    const auto missing = MineSettings::Load("/nonexistent/folder/mine.json", settings);
    ASSERT_TRUE(missing.has_value());
    // Only the file name is looked for, so the error may show the full path or just its last part.
    EXPECT_NE(missing->ToString().find("mine.json"), std::string::npos);
    EXPECT_EQ(settings.generatedLayerCount, 42);
}

TEST(MineSettingsFile, AMineReadOverABaseKeepsWhatItLeavesOutAndChecksWhatItGives) {
    AssetReader base = AssetReader::FromText("level.json", kWhole);
    const MineSettings whole = MineSettings::Read(base.root());
    // Checked after Read, since a field error appears in the reader only then. Without it a faulty
    // base would make the comparisons below meaningless.
    ASSERT_TRUE(base.ok());

    AssetReader over = AssetReader::FromText(
        "levels.json", R"({"mine": {"generatedLayerCount": 5, "blockLifeStrength": 9}})");
    // The second argument names the object to read, and the third supplies the value of each field
    // that the object leaves out.
    const MineSettings read = MineSettings::Read(over.root(), "mine", whole);
    ASSERT_TRUE(over.ok()) << over.error().ToString();
    EXPECT_EQ(read.generatedLayerCount, 5);
    EXPECT_EQ(read.blockLifeStrength, 9);
    EXPECT_EQ(read.initialRadiusDistance, whole.initialRadiusDistance);
    EXPECT_EQ(read.stoneSize, whole.stoneSize);
    EXPECT_EQ(read.rowSpacing, whole.rowSpacing);
    // Both variants of the base must survive. Falling back to the defaults here would leave just
    // one.
    ASSERT_EQ(read.variants.size(), 2u);
    EXPECT_EQ(read.variants[1].name, "Warm");

    // A base does not excuse a bad value, nor a mine too big for a level.
    for (const char* text :
         {R"({"mine": {"blockLifeStrength": 0}})", R"({"mine": {"generatedLayerCount": 900}})"}) {
        AssetReader bad = AssetReader::FromText("levels.json", text);
        // The returned settings are dropped on purpose, because the verdict is in the reader.
        MineSettings::Read(bad.root(), "mine", whole);
        EXPECT_FALSE(bad.ok()) << text;
    }
}
