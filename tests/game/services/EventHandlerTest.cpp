/*
 * Checks that EventHandler turns game notifications and direct calls into named analytics events,
 * and that it saves the game when the app is paused, loses focus or quits. Event tests host the
 * SDK, wait until it is initialised and compare what was written with the expected names and
 * values. Save tests place a SaveManager and look at the file on disk instead. The save record is
 * static and serves both as the source of event values and as the store of the block count, so the
 * fixture resets it around each test.
 */
#include "game/services/EventHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/mine/StoneBlockNotifications.h"
#include "game/persistence/SaveContainer.h"
#include "game/persistence/SaveManager.h"
#include "game/progression/ProgressionNotifications.h"
#include "tests/game/services/ServicesTestSupport.h"

using game::EventHandler;
using PGSDK::SaveManager;
using services_test::WrittenEvent;

namespace {

class EventHandlerTest : public services_test::ServicesTest {
  protected:
    // Reset before and after: the record is static, so a block count or level time left by one
    // test would change the names and values in the next.
    EventHandlerTest() { SaveManager::ResetStaticState(); }
    ~EventHandlerTest() override { SaveManager::ResetStaticState(); }

    // Returns a reference, so tests set the time through it as well as read it.
    static float& SaveLevelTime() { return SaveManager::saveContainer.progression.levelDuration; }
    std::filesystem::path SaveFile() const { return dataFolder_.path() / SaveManager::filename; }
    // The save file's record, or a record with stoneBlockMined -1 when there is none.
    PGSDK::SaveContainer SavedRecord() const {
        // The record is read back from disk and not from the static container, so a save that did
        // not write cannot pass unnoticed.
        auto record = PGSDK::SaveContainer::Load(SaveFile());
        if (record) return *record;
        PGSDK::SaveContainer none;
        none.progression.stoneBlockMined = -1;
        return none;
    }
};

TEST_F(EventHandlerTest, DesignEventsCarryTheirNamesAndTheSaveLevelTime) {
    HostSdk();
    EventHandler* events = EventHandler::Instance();
    StepUntilSdkInitialised();
    SaveLevelTime() = 12.5f;
    // Differs from the 12.5 above so that an event's value shows its source: level duration events
    // carry this field, the others the save record's time.
    events->levelDuration = 3.25f;

    // An empty window name becomes Game, as in UI:ButtonClicked:Game:ShopButton, and a negative
    // level number goes into the name unchanged, as in Level_-2.
    const struct {
        std::function<void()> call;
        WrittenEvent expected;
    } cases[] = {
        {[&] { events->TrackTutorialCompleted("tutorialStep001Done"); },
         {"Onboarding:Tutorial:tutorialStep001Done", 12.5f}},
        {[&] { events->TrackTutorialCompleted("onboardingCompleted"); },
         {"Onboarding:Tutorial:onboardingCompleted", 12.5f}},
        {[&] { events->TrackUpgrade("MachineCount", 3); }, {"Upgrades:MachineCount_Level_3", 12.5f}},
        {[&] { events->TrackUpgrade("DiggingSpeed", 12); }, {"Upgrades:DiggingSpeed_Level_12", 12.5f}},
        {[&] { events->TrackButtonClicked("SoundToggle", "OptionsWindow"); },
         {"UI:ButtonClicked:OptionsWindow:SoundToggle", 12.5f}},
        {[&] { events->TrackButtonClicked("ShopButton", ""); }, {"UI:ButtonClicked:Game:ShopButton", 12.5f}},
        {[&] { events->TrackLevelDuration(7, EventHandler::Status::End); },
         {"Others:Level_Duration:Level_7", 3.25f}},
        {[&] { events->TrackLevelDuration(-2, EventHandler::Status::End); },
         {"Others:Level_Duration:Level_-2", 3.25f}},
    };
    std::vector<WrittenEvent> expected;
    for (const auto& c : cases) {
        c.call();
        expected.push_back(c.expected);
    }
    // Compares the full list, so an extra event or a changed order fails as well as a wrong name.
    EXPECT_EQ(Written(), expected);
}

TEST_F(EventHandlerTest, TheFifthBlockIsNamedWithItsCountInTheSaveRecord) {
    HostSdk();
    EventHandler::Instance();
    engine::GameObject::Create("Second")->AddComponent<EventHandler>();  // must not count twice
    StepUntilSdkInitialised();
    for (int block = 1; block <= 5; ++block) {
        // Gives each block its own time; the fifth gets 5 * 1.5 = 7.5, the value expected with its
        // name.
        SaveLevelTime() = static_cast<float>(block) * 1.5f;
        game::StoneBlockNotifications::StoneBlockMined().Invoke();
    }
    EXPECT_EQ(SaveManager::saveContainer.progression.stoneBlockMined, 5);
    const std::vector<WrittenEvent> mined = Written("Progression:StoneBlock:");
    // Two handlers exist, so a second listener would give ten events and not five.
    ASSERT_EQ(mined.size(), 5u);
    EXPECT_EQ(mined.back(), (WrittenEvent{"Progression:StoneBlock:StoneBlockMined_5", 7.5f}));
}

TEST_F(EventHandlerTest, BlocksCountOnFromTheSavedCount) {
    HostSdk();
    SaveManager::saveContainer.progression.stoneBlockMined = 41;
    // Called before the SDK is initialised, so the event has to wait and appear afterwards. The
    // count goes on from the saved 41 to 42.
    EventHandler::Instance()->OnStoneBlockMined();
    StepUntilSdkInitialised();
    EXPECT_EQ(Written("Progression:"),
              (std::vector<WrittenEvent>{{"Progression:StoneBlock:StoneBlockMined_42", SaveLevelTime()}}));
}

TEST_F(EventHandlerTest, AnUpgradeBoughtAndALevelStartedAreHeardWithoutAnyCallOfTheirOwn) {
    HostSdk();
    EventHandler* events = EventHandler::Instance();
    StepUntilSdkInitialised();
    SaveLevelTime() = 2.0f;
    game::ProgressionNotifications::UpgradeBought().Invoke(std::string("Capacity"), 3);
    // A non-zero duration makes the reset by LevelStarted visible.
    events->levelDuration = 9.0f;
    game::ProgressionNotifications::LevelStarted().Invoke(4);
    EXPECT_EQ(events->levelDuration, 0.0f);
    // The level start resets the duration but writes no event, so the upgrade stands alone.
    EXPECT_EQ(Written(), (std::vector<WrittenEvent>{{"Upgrades:Capacity_Level_3", 2.0f}}));
}

TEST_F(EventHandlerTest, LevelDurationGrowsWithScaledTimeOnly) {
    EventHandler* events = EventHandler::Instance();
    events->TrackLevelDuration(1, EventHandler::Status::Start);
    // 30 frames of 0.1 s make 3 s. The comparison needs a small tolerance because the sum is built
    // up in floats.
    Step(30, 0.1f);
    EXPECT_NEAR(events->levelDuration, 3.0f, 1e-4f);
    // The same 30 frames at scale 0 must add nothing, so the duration stays at 3 s.
    engine::Time::setTimeScale(0);
    Step(30, 0.1f);
    engine::Time::setTimeScale(1);
    EXPECT_NEAR(events->levelDuration, 3.0f, 1e-4f);
    events->TrackLevelDuration(1, EventHandler::Status::Start);
    EXPECT_EQ(events->levelDuration, 0.0f);
}

TEST_F(EventHandlerTest, PauseFocusLossAndQuitForceASaveAndResumeAndFocusGainDoNot) {
    engine::GameObject::Create("Save")->AddComponent<SaveManager>();
    EventHandler* events = EventHandler::Instance();
    int callbacks = 0;
    // The callback changes the record that is about to be written. Finding its number in the file
    // proves that it ran before the write and not after.
    events->Save = [&] {
        ++callbacks;
        SaveManager::saveContainer.progression.highScore = callbacks;  // reaches the file written after
    };
    Step();
    // The second pause follows a save closely and must still write, so saves are not spaced out in
    // time.
    const struct {
        const char* what;
        std::function<void()> send;
        bool writes;
    } cases[] = {
        {"pause", [&] { engine_.SendApplicationPause(true); }, true},
        {"resume", [&] { engine_.SendApplicationPause(false); }, false},
        {"pause again at once", [&] { engine_.SendApplicationPause(true); }, true},
        {"focus loss", [&] { engine_.SendApplicationFocus(false); }, true},
        {"focus gain", [&] { engine_.SendApplicationFocus(true); }, false},
        {"quit", [&] { engine_.SendApplicationQuit(); }, true},
    };
    int stoneBlocks = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the file first makes its existence afterwards proof of a write by this very
        // event.
        std::filesystem::remove(SaveFile());
        // A new number per case ties the file to the event: at quit the file must hold 6 blocks
        // and, after four writing events, a high score of 4.
        SaveManager::saveContainer.progression.stoneBlockMined = ++stoneBlocks;
        const int callbacksBefore = callbacks;
        c.send();
        EXPECT_EQ(std::filesystem::exists(SaveFile()), c.writes);
        EXPECT_EQ(callbacks, callbacksBefore + (c.writes ? 1 : 0));
        if (c.writes) {
            EXPECT_EQ(SavedRecord().progression.stoneBlockMined, stoneBlocks);
            EXPECT_EQ(SavedRecord().progression.highScore, callbacks);
        }
    }
}

TEST_F(EventHandlerTest, SaveDataWithoutACallbackStillWrites) {
    engine::GameObject::Create("Save")->AddComponent<SaveManager>();
    SaveManager::saveContainer.progression.stoneBlockMined = 3;
    // The Save callback is left unset here; it is optional, and the write must not depend on it.
    EventHandler::Instance()->SaveData();
    EXPECT_EQ(SavedRecord().progression.stoneBlockMined, 3);
}

}  // namespace
