/*
 * Checks how level collections are read from JSON, both from the shipped asset and from short
 * texts held in the tests. A good text gives a collection; a bad one gives null and leaves an
 * error in the reader that names the path of the faulty field. The bad texts form a table, and one
 * parameterised test runs over its rows.
 */
#include "game/flow/LevelCollectionReader.h"

#include <gtest/gtest.h>

#include <ostream>

#include "game/progression/GameLevelInfo.h"

using namespace game;

namespace {

TEST(LevelCollectionReader, TheShippedCatalogueListsTheThreeMinesWithTheirRewards) {
    AssetError error;
    const auto collection = LevelCollectionReader::Load("MainLevels", error);
    ASSERT_NE(collection, nullptr) << error.ToString();
    EXPECT_EQ(collection->name(), "MainLevels");
    const std::vector<std::pair<std::string, int>> expected = {
        {"Mine_GrassCliff", 100}, {"Mine_Desert", 150}, {"Mine_Ice", 200}};
    ASSERT_EQ(collection->Levels().size(), expected.size());
    // Compared index by index, so the order of the catalogue counts too: index 1 has to be
    // Mine_Desert with 150. The size assertion above keeps the index in range.
    for (size_t i = 0; i < expected.size(); ++i) {
        // The reward is read through GameLevelInfo, so the stored pointer is cast first; a level
        // of another type would give null here.
        const auto* level = dynamic_cast<const GameLevelInfo*>(collection->Levels()[i].get());
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->SceneName(), expected[i].first);
        EXPECT_EQ(level->CoinsReward(), expected[i].second);
    }
}

TEST(LevelCollectionReader, TheRewardDefaultsToOneHundred) {
    const auto reader = AssetReader::FromText("c.json", R"({"levels": [{"name": "A", "sceneName": "S"}]})");
    const auto collection = LevelCollectionReader::Read(reader, "c");
    ASSERT_NE(collection, nullptr);
    // Casting a reference throws std::bad_cast on a wrong type, which fails the test without a
    // separate null check.
    EXPECT_EQ(dynamic_cast<const GameLevelInfo&>(*collection->Levels()[0]).CoinsReward(), 100);
}

struct BadCase {
    const char* name;
    const char* text;
    // Path expected in the error, with list positions counted from zero.
    const char* field;
};
// Named in test output by its name (its padding would be printed as bytes otherwise).
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelCollectionReaderErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(LevelCollectionReaderErrors, NameTheField) {
    const auto reader = AssetReader::FromText("c.json", GetParam().text);
    // Turns down one scene name only, so "S" passes and the other rows fail for their own reason.
    // An empty name passes as well, which leaves EmptyScene to be caught by the reader itself.
    const auto known = [](std::string_view scene) { return scene != "Unknown"; };
    EXPECT_EQ(LevelCollectionReader::Read(reader, "c", known), nullptr);
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(reader.error().field, GetParam().field) << reader.error().ToString();
}

// A repeated name is blamed on the later entry: with "A" at 0 and 1, the field is levels[1].name.
INSTANTIATE_TEST_SUITE_P(
    EachProblem, LevelCollectionReaderErrors,
    ::testing::Values(
        BadCase{"NoLevels", R"({})", "levels"}, BadCase{"EmptyList", R"({"levels": []})", "levels"},
        BadCase{"NotAList", R"({"levels": 3})", "levels"},
        BadCase{"MissingScene", R"({"levels": [{"name": "A"}]})", "levels[0].sceneName"},
        BadCase{"EmptyScene", R"({"levels": [{"name": "A", "sceneName": ""}]})", "levels[0].sceneName"},
        BadCase{"UnknownScene", R"({"levels": [{"name": "A", "sceneName": "Unknown"}]})",
                "levels[0].sceneName"},
        BadCase{"EmptyName", R"({"levels": [{"name": "", "sceneName": "S"}]})", "levels[0].name"},
        BadCase{"TwiceTheName",
                R"({"levels": [{"name": "A", "sceneName": "S"}, {"name": "A", "sceneName": "T"}]})",
                "levels[1].name"},
        BadCase{"NegativeReward", R"({"levels": [{"name": "A", "sceneName": "S", "coinsReward": -1}]})",
                "levels[0].coinsReward"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
