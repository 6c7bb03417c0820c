// The debug console: it opens from the 11th press of its hidden button on, its labels read the
// save record, and each of its operations changes the record and writes the save file at once.
#include "game/persistence/DebugConsole.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/persistence/SaveManager.h"
#include "tests/support/EngineTest.h"

using game::DebugConsole;
using PGSDK::SaveManager;

namespace {

// Builds a save manager and a closed console with its two labels for each test. The save record is
// static and would outlive a test, so it is reset both before and after.
class DebugConsoleTest : public testing_support::EngineTest {
  protected:
    DebugConsoleTest() {
        SaveManager::ResetStaticState();
        engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        engine::GameObject* panel = engine::GameObject::Create("DebugConsole");
        console = panel->AddComponent<DebugConsole>();
        console->levelText =
            engine::GameObject::Create("Level", panel->transform())->AddComponent<engine::Text>();
        console->coinsText =
            engine::GameObject::Create("Coins", panel->transform())->AddComponent<engine::Text>();
        // The panel starts closed. The tests call the console's methods directly, so they work
        // while its object is inactive.
        panel->SetActive(false);
    }
    ~DebugConsoleTest() override { SaveManager::ResetStaticState(); }

    bool Open() const { return console->gameObject()->activeSelf(); }
    std::string LevelLabel() const { return console->levelText->text(); }
    std::string CoinsLabel() const { return console->coinsText->text(); }

    DebugConsole* console = nullptr;
};

TEST_F(DebugConsoleTest, TheEleventhPressOpensTheConsoleOnAFreshRecord) {
    // Ten presses are still too few; each one is checked, so opening too early shows at which
    // press it happened.
    for (int press = 1; press <= 10; ++press) {
        console->OnDebugConsoleButtonPress();
        EXPECT_FALSE(Open()) << press;
    }
    console->OnDebugConsoleButtonPress();
    EXPECT_TRUE(Open());
    EXPECT_EQ(LevelLabel(), "Level 1");
    EXPECT_EQ(CoinsLabel(), "Coins 0");

    // A press while open only refreshes.
    SaveManager::saveContainer.progression.coins = 75;
    // The coins were written straight into the record, so the label can only show 75 if the press
    // reads the record again.
    console->OnDebugConsoleButtonPress();
    EXPECT_TRUE(Open());
    EXPECT_EQ(CoinsLabel(), "Coins 75");
    // Once opened, every further press opens it again.
    console->OnPressClose();
    EXPECT_FALSE(Open());
    console->OnDebugConsoleButtonPress();
    EXPECT_TRUE(Open());
    // Closing does not reset the count: 11 presses to open, one while open and one after closing
    // make 13.
    EXPECT_EQ(console->nbrOfDebugPresses, 13);
}

// Each case sets the record, runs one operation and then compares three places: the record in
// memory, the labels and the file read back from disk.
TEST_F(DebugConsoleTest, EachOperationChangesTheRecordShowsItAndWritesTheFileAtOnce) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* name;
        int level;
        int64_t coins;
        std::function<void(DebugConsole&)> operation;
        int expectedLevel;
        int64_t expectedCoins;
    };
    // The edges matter most. Level 1 is the lowest level, 200 - 500 stops at 0 coins, and adding
    // 10 with only 5 left below the maximum stops at the maximum, as a signed overflow would be
    // undefined behaviour.
    const Case cases[] = {
        {"next level", 3, 200, [](DebugConsole& c) { c.SetNextLevel(true); }, 4, 200},
        {"previous level", 3, 200, [](DebugConsole& c) { c.SetNextLevel(false); }, 2, 200},
        {"previous level at 1", 1, 200, [](DebugConsole& c) { c.SetNextLevel(false); }, 1, 200},
        {"add coins", 3, 200, [](DebugConsole& c) { c.AddCoins(1000); }, 3, 1200},
        {"coins past 32 bits", 3, 4'000'000'000, [](DebugConsole& c) { c.AddCoins(1000); }, 3, 4'000'001'000},
        {"take more coins than held", 3, 200, [](DebugConsole& c) { c.AddCoins(-500); }, 3, 0},
        {"coins past the limit", 3, kMax - 5, [](DebugConsole& c) { c.AddCoins(10); }, 3, kMax},
        {"clear", 7, 900, [](DebugConsole& c) { c.ClearSave(); }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set directly, past the console, so the labels still show the previous case until the
        // operation refreshes them.
        SaveManager::saveContainer.progression.level = c.level;
        SaveManager::saveContainer.progression.coins = c.coins;
        // Every case runs within 10 s of the last write: only a forced write gets through.
        std::filesystem::remove(SaveManager::SavePath());
        c.operation(*console);
        EXPECT_EQ(SaveManager::saveContainer.progression.level, c.expectedLevel);
        EXPECT_EQ(SaveManager::saveContainer.progression.coins, c.expectedCoins);
        EXPECT_EQ(LevelLabel(), "Level " + std::to_string(c.expectedLevel));
        EXPECT_EQ(CoinsLabel(), "Coins " + std::to_string(c.expectedCoins));
        // The old file was removed before the operation, so whatever loads here was written by
        // that operation.
        const auto written = PGSDK::SaveContainer::Load(SaveManager::SavePath());
        // Stops the test before the empty optional would be read below.
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->progression.level, c.expectedLevel);
        EXPECT_EQ(written->progression.coins, c.expectedCoins);
        Step();
    }
}

}  // namespace
