#include "game/assets/AssetReader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/EngineTest.h"

using game::AssetPaths;
using game::AssetReader;

namespace {
const char* kLevel = R"({
  "mine": { "radius": 6, "layers": 3, "spacing": 0.5, "tint": "#8C7B6B",
            "templates": [ { "life": 5 }, { "life": 7, "weight": 2 } ] },
  "name": "Mine_Desert", "shadows": true, "origin": [1, 2, 3]
})";
}  // namespace

TEST(AssetReader, ReadsTypedFieldsAndDefaults) {
    const AssetReader reader = AssetReader::FromText("level.json", kLevel);
    const auto mine = reader.root()["mine"];
    EXPECT_EQ(mine["radius"].Float(0, 100), 6.0f);
    EXPECT_EQ(mine["layers"].Int(1, 64), 3);
    EXPECT_EQ(mine["spacing"].FloatOr(0, 0, 10), 0.5f);
    EXPECT_EQ(mine["missing"].FloatOr(2.5f, 0, 10), 2.5f);
    EXPECT_NEAR(mine["tint"].Color().r, 0x8C / 255.0f, 1e-6);
    ASSERT_EQ(mine["templates"].size(), 2u);
    EXPECT_EQ(mine["templates"].At(1)["life"].Int(1, 100), 7);
    EXPECT_EQ(mine["templates"].At(0)["weight"].IntOr(1, 1, 10), 1);
    EXPECT_EQ(reader.root()["name"].String(), "Mine_Desert");
    EXPECT_TRUE(reader.root()["shadows"].Bool());
    EXPECT_EQ(reader.root()["origin"].Vector3(), (engine::Vector3{1, 2, 3}));
    EXPECT_TRUE(mine.Has("templates"));
    EXPECT_TRUE(reader.ok()) << reader.error().ToString();
}

TEST(AssetReader, TheFirstProblemNamesFileAndField) {
    struct Case {
        const char* text;
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {R"({"mine": {"layers": 0}})", "mine.layers", "must be a whole number from 1 to 64"},
        {R"({"mine": {"layers": 2.5}})", "mine.layers", "must be a whole number"},
        {R"({"mine": {"layers": "3"}})", "mine.layers", "must be a whole number"},
        {R"({"mine": {}})", "mine.layers", "is missing"},
        {R"({"mine": 4})", "mine.layers", "is missing"},
        {R"({"mine": {"layers": 99999999999999999999}})", "mine.layers", "must be a whole number"},
        {R"({"mine": {"layers": 3, "tint": "grey"}})", "mine.tint", "colour"},
        {R"({"mine": {"layers": 3, "tint": "#8C7B6B", "templates": {}}})", "mine.templates",
         "must be a list"},
        {R"({"mine": )", "(file)", "is not valid JSON"},
    };
    for (const Case& c : cases) {
        const AssetReader reader = AssetReader::FromText("level.json", c.text);
        const auto mine = reader.root()["mine"];
        mine["layers"].Int(1, 64);
        mine["tint"].StringOr("#000000");
        if (mine.Has("tint")) mine["tint"].Color();
        mine["templates"].size();
        mine["radius"].Float(0, 100);  // a later problem never replaces the first
        ASSERT_FALSE(reader.ok()) << c.text;
        EXPECT_EQ(reader.error().file, "level.json");
        EXPECT_EQ(reader.error().field, c.field) << c.text;
        EXPECT_NE(reader.error().message.find(c.message), std::string::npos) << reader.error().ToString();
    }
}

TEST(AssetReader, MissingFileAndNonFiniteNumbers) {
    const AssetReader missing(std::filesystem::path("/nonexistent/level.json"));
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().ToString(), "/nonexistent/level.json: (file): cannot be read");

    testing_support::TempFolder folder;
    std::ofstream(folder.path() / "speeds.json") << R"({"speed": 1e999})";
    const AssetReader huge(folder.path() / "speeds.json");
    huge.root()["speed"].Float(0, 10);
    EXPECT_FALSE(huge.ok());
}

TEST(AssetPaths, NamesStayInsideTheAssetFolder) {
    const auto root = AssetPaths::Root();
    AssetPaths::SetRoot("/data/assets");
    EXPECT_EQ(AssetPaths::Resolve("levels/first.json"),
              std::filesystem::path("/data/assets/levels/first.json"));
    EXPECT_TRUE(AssetPaths::Resolve("../secret.json").empty());
    EXPECT_TRUE(AssetPaths::Resolve("levels/../../x.json").empty());
    EXPECT_TRUE(AssetPaths::Resolve("/etc/passwd").empty());
    EXPECT_TRUE(AssetPaths::Resolve("").empty());
    AssetPaths::SetRoot(root);
}
