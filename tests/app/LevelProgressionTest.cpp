// The level's progression as the shipped data lays it out: the level bank's templates build each
// sub-level's own mine, a broken levels file is refused naming its field, and moving on to the
// next level leaves nothing of the finished mine behind while a reload keeps the mine as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "game/core/DataTables.h"
#include "game/core/IntScriptableData.h"
#include "game/core/ReferenceBase.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineManager.h"
#include "game/progression/LevelData.h"
#include "game/progression/LevelLoader.h"
#include "game/progression/MineProgressTracker.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/LevelScene.h"
#include "tests/support/EngineTest.h"

namespace {

namespace fs = std::filesystem;

// Fixture for the tests that run the real level scene. One LevelContent is loaded per test and
// shared by each scene load in it, while the mine, tracker and loader belong to the scene and are
// looked up again after every load.
class LevelProgression : public testing_support::EngineTest {
  protected:
    // The tables are reset before the content loads and again on teardown, so values one test
    // changed do not reach the next. The load is checked with EXPECT because ASSERT returns from
    // its function, which a constructor does not allow.
    LevelProgression() {
        game::ResetDataTablesForTests();
        content_ = std::make_shared<game::LevelContent>();
        const auto error = game::LevelContent::Load(*content_);
        EXPECT_FALSE(error.has_value()) << error->ToString();
        game::LevelScene::Register(engine_.scenes(), content_);
    }
    ~LevelProgression() override { game::ResetDataTablesForTests(); }

    void LoadLevelScene() {
        engine_.scenes().LoadScene(game::LevelScene::kSceneName);
        Step();
    }
    // Searches the current scene on each call instead of caching, since a reload replaces the
    // objects. Mine() dereferences the result, so it needs a loaded level.
    static game::MineProgressTracker* Tracker() {
        return engine::FindObjectOfType<game::MineProgressTracker>();
    }
    static game::StoneMineManager* Mine() { return Tracker()->mine(); }
    static game::LevelLoader* Loader() { return engine::FindObjectOfType<game::LevelLoader>(); }

    std::shared_ptr<game::LevelContent> content_;
};

// Counts the blocks that have a key in PlayerPrefs, whatever its value, so a destroyed block with
// a stored life still counts.
int StoredBlockLives(const game::StoneMineManager& mine) {
    int stored = 0;
    for (const auto& block : mine.stoneBlocks())
        stored += engine::PlayerPrefs::HasKey(block->lifeKey()) ? 1 : 0;
    return stored;
}

}  // namespace

TEST_F(LevelProgression, EachSubLevelOfTheShippedBankBuildsItsOwnMine) {
    const auto& chapters = content_->levelsBank->chapters;
    ASSERT_EQ(chapters.size(), 3u);
    std::vector<int> lives;
    for (size_t id = 0; id < 9; ++id) {
        // The id must be stored before the load, because the loader picks its sub-level from it.
        engine::PlayerPrefs::SetInt("CurrentLevelID", static_cast<int>(id));
        LoadLevelScene();
        ASSERT_NE(Mine(), nullptr) << id;
        EXPECT_GT(Mine()->BlockCount(), 0) << id;
        EXPECT_EQ(Loader()->GetLevelNumber(), static_cast<int>(id));
        // Ids run through the chapters three at a time: id 5 is chapters[1], subLevels[2].
        const auto expected = chapters[id / 3]->subLevels[id % 3];
        EXPECT_EQ(Loader()->GetCurrentLevelData(), expected) << id;
        const game::StoneBlock& first = *Mine()->stoneBlocks()[0];
        // Strength outweighs the block count, which only breaks ties while it stays below 100000.
        // Strength 5 with 300 blocks gives 500300, and strength 6 with 200 gives 600200, so a
        // smaller but harder mine still ranks higher.
        lives.push_back(first.blockLifeStrength * 100000 + Mine()->BlockCount());
    }
    // Each later mine is larger or harder than the one before.
    for (size_t i = 1; i < lives.size(); ++i)
        EXPECT_GT(lives[i], lives[i - 1]) << "sub-level " << i;
}

TEST_F(LevelProgression, TheEvolutionUnitsAreTheBlocksDestroyedInThisLevelAndSurviveAReload) {
    LoadLevelScene();
    // Fetched by name and kept across the reload below, so the same object shows both the counting
    // and the restored value.
    auto units = game::CreateAsset<game::IntScriptableData>("PlayerEvolutionUnit");
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->Value(), 0);
    for (int i = 0; i < 3; ++i) {
        game::StoneBlock& block = *Mine()->stoneBlocks()[static_cast<size_t>(i)];
        // A hit of the block's full strength destroys a whole block in one call.
        block.Mine(block.blockLifeStrength);
    }
    EXPECT_EQ(units->Value(), 3);
    // A reload without moving on restores the mine as it was, and the units with it.
    LoadLevelScene();
    EXPECT_EQ(Mine()->DestroyedBlockCount(), 3);
    // Still 3: restoring the destroyed blocks must neither reset the units to 0 nor count them
    // again to 6.
    EXPECT_EQ(units->Value(), 3);
    // Untouched blocks have a stored life too, not just the three that were mined.
    EXPECT_EQ(StoredBlockLives(*Mine()), Mine()->BlockCount());
}

TEST_F(LevelProgression, MovingOnDeletesTheFinishedMinesLivesAndTheNextMineStartsWhole) {
    LoadLevelScene();
    // Copied out now, because the mine it comes from is gone after the later load.
    const int firstLife = Mine()->stoneBlocks()[0]->blockLifeStrength;
    for (const auto& block : Mine()->stoneBlocks())
        block->Mine(block->blockLifeStrength);
    // Without this the zero below would prove nothing, as there might have been no keys to delete.
    ASSERT_EQ(StoredBlockLives(*Mine()), Mine()->BlockCount());
    Loader()->NextLevel();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), 1);
    // The scene has not been loaded again yet, so this asks about the finished mine's own keys.
    EXPECT_EQ(StoredBlockLives(*Mine()), 0);
    // Going back (a debug key) forgets nothing further and brings nothing back.
    Loader()->PreviousLevel();
    EXPECT_EQ(StoredBlockLives(*Mine()), 0);
    Loader()->NextLevel();

    LoadLevelScene();
    EXPECT_EQ(Loader()->GetLevelNumber(), 1);
    EXPECT_EQ(Mine()->DestroyedBlockCount(), 0);
    // Stricter than the ranking of the whole bank, where a tie in strength may be settled by block
    // count: here the second level's first block must be harder.
    EXPECT_GT(Mine()->stoneBlocks()[0]->blockLifeStrength, firstLife);
    for (const auto& block : Mine()->stoneBlocks())
        EXPECT_FLOAT_EQ(block->BlockLife(), static_cast<float>(block->blockLifeStrength)) << block->lifeKey();
}

namespace {

struct BrokenLevels {
    const char* why;
    std::string templates;  // the "levelTemplates" value
    const char* field;
    const char* message;  // the start of the message
};

// The templates go in as raw JSON, while levelTemplate is put between quotes. The default matches
// the name used in the broken cases, so their one sub-level refers to a name that the list is
// meant to hold.
std::string LevelsText(const std::string& templates, const std::string& levelTemplate = "Mine_A") {
    return R"({"levelTemplates": )" + templates +
           R"(, "chapters": [{"name": "A", "subLevels": [{"name": "A_1", "levelTemplate": ")" +
           levelTemplate + R"("}]}]})";
}

}  // namespace

TEST(LevelContentFile, ABrokenLevelsFileIsRefusedNamingItsField) {
    // Where a mine field is bad by itself the error names that field; where the mine as a whole
    // does not fit, it names the mine. An empty message accepts any text.
    const std::vector<BrokenLevels> cases = {
        {"no template", "[]", "levelTemplates", "must list at least one level template"},
        {"templates not a list", "{}", "levelTemplates", ""},
        {"a nameless template", R"([{"name": "", "mine": {}}])", "levelTemplates[0].name",
         "must not be empty"},
        {"a repeated template",
         R"([{"name": "Mine_A", "mine": {}}, {"name": "Mine_A", "mine": {"blockLifeStrength": 2}}])",
         "levelTemplates[1].name", "repeats the template"},
        {"a template without its mine", R"([{"name": "Mine_A"}])", "levelTemplates[0].mine", "is missing"},
        {"a mine field out of range", R"([{"name": "Mine_A", "mine": {"blockLifeStrength": 0}}])",
         "levelTemplates[0].mine.blockLifeStrength", ""},
        {"a mine over the machines' spawn", R"([{"name": "Mine_A", "mine": {"generatedLayerCount": 8}}])",
         "levelTemplates[0].mine",
         "does not fit the level: level.json's crowd.spawn puts the machines' spawn"},
    };
    game::LevelSettings settings;
    ASSERT_FALSE(game::LevelSettings::Load(game::AssetPaths::Resolve("level.json"), settings).has_value());
    for (const BrokenLevels& c : cases) {
        // Each case gets its own reader, because the error is kept in the reader and not returned
        // by ReadBank.
        const game::AssetReader reader = game::AssetReader::FromText("levels.json", LevelsText(c.templates));
        const auto bank = game::LevelContent::ReadBank(reader, settings);
        ASSERT_FALSE(reader.ok()) << c.why;
        EXPECT_EQ(bank, nullptr) << c.why;
        EXPECT_EQ(reader.error().field, c.field) << c.why << ": " << reader.error().ToString();
        // rfind from position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(reader.error().message.rfind(c.message, 0), 0u)
            << c.why << ": " << reader.error().ToString();
    }

    // A sub-level naming a template the file does not hold.
    const game::AssetReader unknown = game::AssetReader::FromText(
        "levels.json", LevelsText(R"([{"name": "Mine_A", "mine": {}}])", "Mine_B"));
    game::LevelContent::ReadBank(unknown, settings);
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().field, "chapters[0].subLevels[0].levelTemplate");

    // A template that names only what differs keeps the rest of level.json's mine.
    const game::AssetReader good = game::AssetReader::FromText(
        "levels.json", LevelsText(R"([{"name": "Mine_A", "mine": {"blockLifeStrength": 2}}])"));
    const auto bank = game::LevelContent::ReadBank(good, settings);
    ASSERT_TRUE(good.ok()) << good.error().ToString();
    ASSERT_NE(bank, nullptr);
    EXPECT_NE(bank->chapters[0]->subLevels[0]->levelPrefab, nullptr);
}

TEST(LevelContentFile, EachDataFileTheLevelNeedsIsCheckedBeforeTheStart) {
    // A copy of the path, needed to put the root back after SetRoot changes it.
    const fs::path shipped = game::AssetPaths::Root();
    for (const char* file : {"levels.json", "upgrades.json", "ui/button_feels.json", "anim/text_float.json",
                             "anim/money_popup.json"}) {
        // A fresh full copy for each file, so the one broken below is the only fault Load can
        // meet.
        testing_support::TempFolder folder;
        fs::copy(shipped, folder.path(), fs::copy_options::recursive);
        // The temporary stream closes at the end of the statement, so the broken text is on disk
        // before Load reads it.
        std::ofstream(folder.path() / file) << "{ \"broken\": ";
        game::AssetPaths::SetRoot(folder.path());
        game::LevelContent content;
        const auto error = game::LevelContent::Load(content);
        // Restored before the assertions, since a failing ASSERT would leave the test with the
        // root still on the temporary folder.
        game::AssetPaths::SetRoot(shipped);
        ASSERT_TRUE(error.has_value()) << file;
        EXPECT_NE(error->file.find(file), std::string::npos) << error->ToString();
        // Holds even when the broken file is not levels.json: the bank is not handed over if
        // another file fails.
        EXPECT_EQ(content.levelsBank, nullptr) << "nothing half loaded";
    }
}
