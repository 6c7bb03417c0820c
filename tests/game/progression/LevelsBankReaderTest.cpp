/*
 * Feeds JSON to LevelsBankReader and checks the resulting bank or the error it leaves. Read
 * reports through the AssetReader it is given, so a test looks at reader.ok() before it uses the
 * bank; Load works on a file, returns an optional error and fills the caller's bank only on
 * success. Template names are turned into prefabs by a lookup function that the test supplies. The
 * last test reads the game's own levels.json and checks its contents.
 */
#include "game/progression/LevelsBankReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/scene/Prefab.h"
#include "tests/support/EngineTest.h"

using namespace game;

namespace {

// Knows the templates named "T" followed by anything.
std::shared_ptr<const engine::Prefab> Lookup(const std::string& name) {
    // A match at position 0 is a starts-with test. Null means the name is unknown, which the
    // reader turns into an error on levelTemplate.
    if (name.rfind("T", 0) != 0) return nullptr;
    // No builder is needed, as these tests compare only the prefab's name and never create an
    // instance.
    return engine::Prefab::Make(name, nullptr);
}

// A missing isLooped counts as true: a0 leaves it out and is looped, a1 switches it off. Chapter B
// shows that an empty chapter is kept in its place as long as another one has sub-levels.
TEST(LevelsBankReader, ReadsChaptersOfSubLevelsWithTheirFlagsAndTemplates) {
    const AssetReader reader = AssetReader::FromText("levels.json", R"({
      "playerPrefIDKey": "BankID",
      "chapters": [
        {"name": "A", "subLevels": [{"name": "a0", "levelTemplate": "Ta0"},
                                    {"name": "a1", "isLooped": false, "levelTemplate": "Ta1"}]},
        {"name": "B", "subLevels": []},
        {"name": "C", "subLevels": [{"name": "c0", "isLooped": true, "levelTemplate": "Tc0"}]}
      ]})");
    const auto bank = LevelsBankReader::Read(reader, "Bank", Lookup);
    // Has to come before the first use of the bank, since a refusal is recorded in the reader.
    ASSERT_TRUE(reader.ok()) << reader.error().ToString();
    EXPECT_EQ(bank->name(), "Bank");
    EXPECT_EQ(bank->playerPrefIDKey, "BankID");
    ASSERT_EQ(bank->chapters.size(), 3u);
    EXPECT_EQ(bank->chapters[1]->name(), "B");
    EXPECT_TRUE(bank->chapters[1]->subLevels.empty());
    ASSERT_EQ(bank->chapters[0]->subLevels.size(), 2u);
    const auto& a1 = bank->chapters[0]->subLevels[1];
    EXPECT_EQ(a1->name(), "a1");
    EXPECT_FALSE(a1->isLooped);
    EXPECT_TRUE(bank->chapters[0]->subLevels[0]->isLooped);
    EXPECT_EQ(a1->levelTemplate, "Ta1");
    ASSERT_NE(a1->levelPrefab, nullptr);
    EXPECT_EQ(a1->levelPrefab->name(), "Ta1");
    EXPECT_EQ(bank->chapters[2]->subLevels[0]->levelPrefab->name(), "Tc0");
}

// Each text is paired with the path of the field to blame and a piece of the message. Rules about
// the whole bank, such as having at least one looped sub-level, are reported on "chapters"; text
// that cannot be parsed is reported on "(file)".
TEST(LevelsBankReader, RefusesABrokenBankNamingTheField) {
    struct Case {
        std::string text;
        const char* field;
        const char* message;
    };
    // One character over the limit, the shortest name that must be refused.
    const std::string longName(LevelsBankReader::kMaxNameLength + 1, 'A');
    // Some texts break a field and also hold no sub-level at all; there the field is the error
    // expected, not the whole-bank rule. Sub-level names must be unique across chapters, not just
    // within one, because a sub-level's saved state is keyed by its name.
    const Case cases[] = {
        {R"({})", "chapters", "is missing"},
        {R"({"chapters": {}})", "chapters", "must be a list"},
        {R"({"chapters": []})", "chapters", "at least one chapter"},
        {R"({"chapters": [{"name": "A", "subLevels": []}]})", "chapters", "no sub-level"},
        {R"({"chapters": [{"name": "A", "subLevels": [{"name": "a", "isLooped": false, "levelTemplate": "Ta"}]}]})",
         "chapters", "isLooped"},
        {R"({"chapters": [{"subLevels": []}]})", "chapters[0].name", "is missing"},
        {R"({"chapters": [{"name": "", "subLevels": []}]})", "chapters[0].name", "must not be empty"},
        {R"({"chapters": [{"name": "A"}]})", "chapters[0].subLevels", "is missing"},
        {R"({"chapters": [{"name": "A", "subLevels": []}, {"name": "A", "subLevels": []}]})",
         "chapters[1].name", "already"},
        {R"({"chapters": [{"name": "A", "subLevels": [{"name": "a", "levelTemplate": "Ta"}]},
                          {"name": "B", "subLevels": [{"name": "a", "levelTemplate": "Tb"}]}]})",
         "chapters[1].subLevels[0].name", "already"},
        {R"({"chapters": [{"name": "A", "subLevels": [{"name": "a"}]}]})",
         "chapters[0].subLevels[0].levelTemplate", "is missing"},
        {R"({"chapters": [{"name": "A", "subLevels": [{"name": "a", "levelTemplate": ""}]}]})",
         "chapters[0].subLevels[0].levelTemplate", "must not be empty"},
        {R"({"chapters": [{"name": "A", "subLevels": [{"name": "a", "levelTemplate": "Xa"}]}]})",
         "chapters[0].subLevels[0].levelTemplate", "no level template the game knows"},
        {R"({"chapters": [{"name": "A", "subLevels": [{"name": "a", "isLooped": 1, "levelTemplate": "Ta"}]}]})",
         "chapters[0].subLevels[0].isLooped", "true or false"},
        {R"({"playerPrefIDKey": "", "chapters": [{"name": "A", "subLevels": [{"name": "a", "levelTemplate": "Ta"}]}]})",
         "playerPrefIDKey", "must not be empty"},
        {R"({"chapters": [{"name": ")" + longName + R"(", "subLevels": []}]})", "chapters[0].name",
         "longer than"},
        {R"({"chapters": [)", "(file)", "is not valid JSON"},
    };
    for (const Case& c : cases) {
        const AssetReader reader = AssetReader::FromText("levels.json", c.text);
        // The returned bank is ignored because the refusal is read from the reader.
        LevelsBankReader::Read(reader, "Bank", Lookup);
        ASSERT_FALSE(reader.ok()) << c.text;
        EXPECT_EQ(reader.error().file, "levels.json");
        EXPECT_EQ(reader.error().field, c.field) << c.text;
        EXPECT_NE(reader.error().message.find(c.message), std::string::npos) << reader.error().ToString();
    }
}

// The chapters are all empty but have different names, so neither the duplicate rule nor the
// missing sub-levels may be reported ahead of the count.
TEST(LevelsBankReader, RefusesMoreChaptersThanABankMayHold) {
    std::string text = R"({"chapters": [)";
    // Running up to and including kMaxChapters writes one chapter too many, the smallest count
    // that is refused.
    for (size_t i = 0; i <= LevelsBankReader::kMaxChapters; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "C)") + std::to_string(i) + R"(", "subLevels": []})";
    text += "]}";
    const AssetReader reader = AssetReader::FromText("levels.json", text);
    LevelsBankReader::Read(reader, "Bank", Lookup);
    ASSERT_FALSE(reader.ok());
    EXPECT_EQ(reader.error().field, "chapters");
    EXPECT_NE(reader.error().message.find("more than"), std::string::npos);
}

// Covers a file with bad content and a file that is absent. In both cases the caller keeps the
// bank it had, so a failed load cannot leave it half filled.
TEST(LevelsBankReader, ALoadThatFailsLeavesTheBankAlone) {
    testing_support::TempFolder folder;
    const auto file = folder.path() / "levels.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Load opens the file.
    std::ofstream(file)
        << R"({"chapters": [{"name": "A", "subLevels": [{"name": "a", "levelTemplate": "Xa"}]}]})";
    auto bank = std::make_shared<LevelsBank>("Kept");
    // "Xa" does not start with T, so Lookup returns null and the load fails on that field.
    const auto error = LevelsBankReader::Load(file, Lookup, bank);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->field, "chapters[0].subLevels[0].levelTemplate");
    EXPECT_EQ(bank->name(), "Kept");
    EXPECT_FALSE(LevelsBankReader::Load(folder.path() / "absent.json", Lookup, bank)->message.empty());
    EXPECT_EQ(bank->name(), "Kept");
}

TEST(LevelsBankReader, TheShippedBankHasThreeLoopedChaptersOfThreeDistinctTemplates) {
    std::set<std::string> asked;
    std::shared_ptr<LevelsBank> bank;
    // This lookup accepts any name and records it, so the test checks how the file is laid out,
    // not whether the game has a template for each name.
    const auto error = LevelsBankReader::Load(
        AssetPaths::Resolve("levels.json"),
        [&asked](const std::string& name) {
            asked.insert(name);
            return engine::Prefab::Make(name, nullptr);
        },
        bank);
    ASSERT_FALSE(error.has_value()) << error->ToString();
    ASSERT_EQ(bank->chapters.size(), 3u);
    for (const auto& chapter : bank->chapters) {
        ASSERT_EQ(chapter->subLevels.size(), 3u) << chapter->name();
        for (const auto& level : chapter->subLevels) {
            EXPECT_TRUE(level->isLooped) << level->name();
            ASSERT_NE(level->levelPrefab, nullptr);
            EXPECT_EQ(level->levelPrefab->name(), level->levelTemplate);
        }
    }
    // Three chapters of three levels ask for nine names; a template used twice would leave only
    // eight in the set.
    EXPECT_EQ(asked.size(), 9u);
    // The loader tests store their starting id under this same key; a different key here would
    // make saved progress unreachable.
    EXPECT_EQ(bank->playerPrefIDKey, "CurrentLevelID");
}

}  // namespace
