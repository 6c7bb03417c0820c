/*
 * Drives UpgradesReader with JSON written by the tests and compares what comes back: the upgrades
 * read, or the file, field and message of a refusal. Entry and File build that text, a good entry
 * by default, with at most one field of an entry changed or taken out so that a failure has one
 * cause. The fixture's lookups stand in for the game's values and icons, and they share its map
 * and texture with the assertions, which compare pointers. Read reports problems through the
 * AssetReader it is given, so a test looks at ok() after reading, while Load returns the error and
 * fills a list passed by the caller. The last test loads the upgrades.json of the build tree
 * instead of made-up text.
 */
#include "game/progression/UpgradesReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/render/Texture2D.h"
#include "game/core/DataTables.h"
#include "game/core/ReferenceBase.h"
#include "tests/support/EngineTest.h"

using namespace game;

namespace {

// One upgrade's entry with `field` replaced by `value` (or left out when `value` is empty).
std::string Entry(const std::string& name, const std::string& writes, const std::string& field = "",
                  const std::string& value = "") {
    // The map holds raw JSON, so texts carry their own quotes and numbers have none. A caller
    // replacing a field must do the same: "15" writes a number, "\"star\"" a text.
    std::map<std::string, std::string> fields = {{"playerPrefName", "\"" + name + "\""},
                                                 {"title", "\"Title\""},
                                                 {"writes", "\"" + writes + "\""},
                                                 {"icon", "\"gear\""},
                                                 {"baseValue", "3"},
                                                 {"valuePerLevel", "0.5"},
                                                 {"maxLevel", "10"},
                                                 {"basePrice", "50"},
                                                 {"pricePerLevel", "60"}};
    if (!field.empty()) {
        // An empty `value` takes the key out, which gives the "is missing" cases. An empty JSON
        // text is passed as two quote characters, so it is not empty here and reaches the file as
        // "".
        if (value.empty())
            fields.erase(field);
        else
            fields[field] = value;
    }
    // The brace alone has size 1, so the first field gets no comma and later ones do. Fields come
    // out in the map's alphabetical order, not in the order written above.
    std::string text = "{";
    for (const auto& [key, v] : fields)
        text += (text.size() > 1 ? ", \"" : "\"") + key + "\": " + v;
    return text + "}";
}

std::string File(const std::string& entries) {
    return R"({"upgrades": [)" + entries + "]}";
}

class UpgradesReaderTest : public ::testing::Test {
  protected:
    // Float assets are shared by name, as the test without lookups shows, so a value set in one
    // test would be seen by the next. Resetting before and after keeps the tests independent of
    // their order.
    UpgradesReaderTest() { ResetDataTablesForTests(); }
    ~UpgradesReaderTest() override { ResetDataTablesForTests(); }

    // Knows the values "Speed" and "Count", and the icon "gear".
    UpgradesReader::Lookups lookups{
        [this](const std::string& name) -> std::shared_ptr<FloatScriptableData> {
            // A null answer is how a lookup says that the name is unknown. The "Nothing" case
            // relies on it to get its refusal on the writes field.
            if (name != "Speed" && name != "Count") return nullptr;
            // The asset is made at the first request and kept, so the tests can compare an
            // upgrade's pointer with values["Speed"] afterwards.
            auto& value = values[name];
            if (!value) value = CreateAsset<FloatScriptableData>(name);
            return value;
        },
        [this](const std::string& name) { return name == "gear" ? gear : nullptr; }};
    // Declared after the lookups that use it, which works because the lambdas capture only `this`
    // and touch `values` and `gear` when called, after the fixture is built.
    std::map<std::string, std::shared_ptr<FloatScriptableData>> values;
    std::shared_ptr<engine::Texture2D> gear = std::make_shared<engine::Texture2D>(2, 2);
};

TEST_F(UpgradesReaderTest, ReadsEachUpgradeWithItsValueIconAndNumbers) {
    // Two entries differ from the defaults in one number each, so a mix-up between entries would
    // show: maxLevel 15 instead of 10, and a basePrice of 0, which is accepted as the lowest
    // price.
    const AssetReader good = AssetReader::FromText(
        "upgrades.json",
        File(Entry("Fast", "Speed", "maxLevel", "15") + "," + Entry("Many_2", "Count", "basePrice", "0")));
    const auto upgrades = UpgradesReader::Read(good, lookups);
    ASSERT_TRUE(good.ok()) << good.error().ToString();
    ASSERT_EQ(upgrades.size(), 2u);
    const UpgradeData& fast = *upgrades[0];
    EXPECT_EQ(fast.playerPrefName, "Fast");
    EXPECT_EQ(fast.LevelKey(), "Fast_LEVEL");
    EXPECT_EQ(fast.publicNameTitle, "Title");
    EXPECT_EQ(fast.iconName, "gear");
    EXPECT_EQ(fast.upgrade_iconSprite, gear);
    EXPECT_EQ(fast.valueIntData, values["Speed"]);
    EXPECT_FLOAT_EQ(fast.baseValue, 3);
    EXPECT_FLOAT_EQ(fast.valuePerLevel, 0.5f);
    EXPECT_EQ(fast.maxLevel, 15);
    EXPECT_EQ(fast.basePrice, 50);
    EXPECT_EQ(fast.pricePerLevel, 60);
    ASSERT_NE(fast.priceIntData, nullptr);
    EXPECT_EQ(fast.priceIntData->name(), "FastPrice");
    EXPECT_EQ(upgrades[1]->valueIntData, values["Count"]);
    EXPECT_EQ(upgrades[1]->basePrice, 0);
}

TEST_F(UpgradesReaderTest, WithoutLookupsEachValueIsTheAssetOfItsName) {
    const AssetReader reader = AssetReader::FromText("upgrades.json", File(Entry("Fast", "AnyValue")));
    const auto upgrades = UpgradesReader::Read(reader);
    ASSERT_TRUE(reader.ok()) << reader.error().ToString();
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades[0]->upgrade_iconSprite, nullptr);
    // Writing through the upgrade and reading through the asset's name shows that both reach the
    // same object, not two with equal values.
    upgrades[0]->valueIntData->SetValue(7.5f);
    EXPECT_FLOAT_EQ(CreateAsset<FloatScriptableData>("AnyValue")->Value(), 7.5f);
}

TEST_F(UpgradesReaderTest, RefusesABrokenFileNamingTheField) {
    struct Case {
        std::string text;
        const char* field;
        const char* message;
    };
    std::string many;
    // The loop runs up to and including the limit, which makes one entry too many. They all write
    // to "Speed" as well, yet the expected error is on the list itself, so the count must be
    // refused before the repeated value is.
    for (size_t i = 0; i <= UpgradesReader::kMaxUpgrades; ++i)
        many += (i ? "," : "") + Entry("U" + std::to_string(i), "Speed");
    const std::string longName(UpgradesReader::kMaxNameLength + 1, 'A');
    const std::string longTitle(UpgradesReader::kMaxTitleLength + 1, 'T');
    // List entries are counted from 0 in the field paths, so a repeat is reported on the second
    // entry, upgrades[1]. The price of 3000000000 is a whole number but lies above 2147483647, the
    // largest 32-bit signed int.
    const Case cases[] = {
        {"{}", "upgrades", "is missing"},
        {R"({"upgrades": {}})", "upgrades", "must be a list"},
        {R"({"upgrades": []})", "upgrades", "from 1 to"},
        {File(many), "upgrades", "from 1 to"},
        {File(Entry("A", "Speed", "playerPrefName")), "upgrades[0].playerPrefName", "is missing"},
        {File(Entry("A", "Speed", "playerPrefName", "\"\"")), "upgrades[0].playerPrefName",
         "must not be empty"},
        {File(Entry("A", "Speed", "playerPrefName", "\"" + longName + "\"")), "upgrades[0].playerPrefName",
         "longer than"},
        {File(Entry("A", "Speed", "playerPrefName", "\"Drill Power\"")), "upgrades[0].playerPrefName",
         "letters, digits and '_'"},
        {File(Entry("A", "Speed") + "," + Entry("A", "Count")), "upgrades[1].playerPrefName", "already"},
        {File(Entry("A", "Speed") + "," + Entry("B", "Speed")), "upgrades[1].writes", "already"},
        {File(Entry("A", "Speed", "title", "\"\"")), "upgrades[0].title", "must not be empty"},
        {File(Entry("A", "Speed", "title", "\"" + longTitle + "\"")), "upgrades[0].title", "longer than"},
        {File(Entry("A", "Speed", "title", "12")), "upgrades[0].title", "must be a text"},
        {File(Entry("A", "Nothing")), "upgrades[0].writes", "no value the game reads"},
        {File(Entry("A", "Speed", "writes")), "upgrades[0].writes", "is missing"},
        {File(Entry("A", "Speed", "icon", "\"star\"")), "upgrades[0].icon", "no icon the game can draw"},
        {File(Entry("A", "Speed", "maxLevel", "0")), "upgrades[0].maxLevel", "from 1 to"},
        {File(Entry("A", "Speed", "maxLevel", "101")), "upgrades[0].maxLevel", "from 1 to"},
        {File(Entry("A", "Speed", "maxLevel", "2.5")), "upgrades[0].maxLevel", "whole number"},
        {File(Entry("A", "Speed", "basePrice", "-1")), "upgrades[0].basePrice", "whole number"},
        {File(Entry("A", "Speed", "pricePerLevel", "-60")), "upgrades[0].pricePerLevel", "whole number"},
        {File(Entry("A", "Speed", "basePrice", "3000000000")), "upgrades[0].basePrice", "whole number"},
        {File(Entry("A", "Speed", "baseValue", "1e9")), "upgrades[0].baseValue", "must be a number"},
        {File(Entry("A", "Speed", "valuePerLevel", "\"fast\"")), "upgrades[0].valuePerLevel",
         "must be a number"},
        {File(Entry("A", "Speed", "valuePerLevel")), "upgrades[0].valuePerLevel", "is missing"},
        {"[1, 2", "(file)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        const AssetReader reader = AssetReader::FromText("upgrades.json", c.text);
        const auto upgrades = UpgradesReader::Read(reader, lookups);
        ASSERT_FALSE(reader.ok()) << c.text;
        EXPECT_TRUE(upgrades.empty()) << c.text;
        EXPECT_EQ(reader.error().file, "upgrades.json") << c.text;
        EXPECT_EQ(reader.error().field, c.field) << c.text;
        // Only a part of the message is looked for, so the wording around it and the limits it
        // quotes can change without touching the table.
        EXPECT_NE(reader.error().message.find(c.message), std::string::npos) << c.text << "\n"
                                                                             << reader.error().ToString();
    }
}

TEST_F(UpgradesReaderTest, ALoadThatFailsLeavesTheUpgradesAsTheyWere) {
    testing_support::TempFolder folder;
    const auto file = folder.path() / "upgrades.json";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Load opens the file.
    std::ofstream(file) << File(Entry("A", "Speed", "maxLevel", "0"));
    std::vector<std::shared_ptr<UpgradeData>> upgrades(1, std::make_shared<UpgradeData>());
    // A second pointer to the starting upgrade lets the test tell an untouched list from one that
    // was emptied and refilled with an equal entry.
    const auto kept = upgrades[0];
    const auto error = UpgradesReader::Load(file, lookups, upgrades);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->field, "upgrades[0].maxLevel");
    EXPECT_EQ(error->file, file.string());
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades[0], kept);
    EXPECT_TRUE(UpgradesReader::Load(folder.path() / "none.json", lookups, upgrades).has_value());

    std::ofstream(file, std::ios::trunc) << File(Entry("A", "Speed"));
    EXPECT_FALSE(UpgradesReader::Load(file, lookups, upgrades).has_value());
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades[0]->playerPrefName, "A");
}

TEST_F(UpgradesReaderTest, TheShippedFileHoldsTheFiveUpgradesOfTheLevel) {
    const std::set<std::string> levelValues = {"MachineCount", "DiggingSpeed", "MachineSpeed", "Capacity",
                                               "MoneyBoost"};
    const UpgradesReader::Lookups shipped{
        [&](const std::string& name) -> std::shared_ptr<FloatScriptableData> {
            // A name outside the set gets null, so an upgrade writing to something else would
            // already fail the load.
            return levelValues.count(name) ? CreateAsset<FloatScriptableData>(name) : nullptr;
        },
        {}};
    std::vector<std::shared_ptr<UpgradeData>> upgrades;
    const auto error = UpgradesReader::Load(AssetPaths::BuildTree() / "upgrades.json", shipped, upgrades);
    ASSERT_FALSE(error.has_value()) << error->ToString();
    std::set<std::string> written;
    for (const auto& upgrade : upgrades) {
        written.insert(upgrade->valueIntData->name());
        EXPECT_GE(upgrade->maxLevel, 2) << upgrade->playerPrefName;
        EXPECT_GT(upgrade->pricePerLevel, 0) << upgrade->playerPrefName;
    }
    // Comparing whole sets catches a level value that no upgrade writes, which the load by itself
    // would not report.
    EXPECT_EQ(written, levelValues);
}

}  // namespace
