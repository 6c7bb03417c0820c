// The reloads: the plain one's order (its event, an unforced save, the scene), the one behind the
// transition cover, the delayed one in real time (time scale 0 included) bound to its component,
// and the wipe of the preference store that the studio analytics' record does not outlive.
#include "game/persistence/Reset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "game/flow/TransitionScreen.h"
#include "game/flow/TransitionScreenManager.h"
#include "game/persistence/SaveManager.h"
#include "game/services/StudioAnalytics.h"
#include "game/services/TrackedDatas.h"
#include "tests/support/EngineTest.h"

using game::Reset;
using PGSDK::SaveManager;
using TG::Studio::Analytics::StudioAnalytics;
using TG::Studio::Analytics::TrackedDatas;

namespace {

// A power of two, so real and game time add up exactly.
constexpr float kFrame = 1.0f / 64.0f;
constexpr float kClipSeconds = 0.25f;

std::shared_ptr<const engine::AnimationClip> Clip(const std::string& name) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->AddTrack({"", engine::AnimProperty::ScaleX, {{0, 1}, {kClipSeconds, 2}}});
    return clip;
}

class ResetTest : public testing_support::EngineTest {
  protected:
    ResetTest() { SaveManager::ResetStaticState(); }
    ~ResetTest() override { SaveManager::ResetStaticState(); }

    // Registers the scene "Level" (after a first scene, so its build index is not 0) and loads it:
    // the save manager, the reset component and, with `covered`, the transition screen with a
    // cover whose in- and out-clips last kClipSeconds each.
    void Load(bool covered) {
        engine_.scenes().RegisterScene("Splash", [](engine::Scene&) {});
        engine_.scenes().RegisterScene("Level", [this, covered](engine::Scene&) {
            ++builds;
            if (engine::FindObjectOfType<SaveManager>() == nullptr)
                engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
            reset = engine::GameObject::Create("Reset")->AddComponent<Reset>();
            reset->onFadeOff.AddListener(engine::Delegate<void()>(this, &ResetTest::FadeOff));
            cover = nullptr;
            if (!covered) return;
            engine::GameObject* root = engine::GameObject::Create("TransitionManager");
            root->AddComponent<engine::Canvas>();
            root->AddComponent<game::TransitionScreenManager>();
            cover = engine::GameObject::Create("Cover", root->transform());
            auto* player = cover->AddComponent<engine::ClipPlayer>();
            player->AddClip(Clip("in"));
            player->AddClip(Clip("out"));
            auto* screen = cover->AddComponent<game::TransitionScreen>();
            screen->inAnimClip = "in";
            screen->outAnimClip = "out";
        });
        engine_.scenes().LoadScene("Level");
        Step(1, kFrame);
    }
    void FadeOff() {
        // The save file's state when the event is raised: the write comes after it.
        fadeOffs.push_back(std::filesystem::exists(SaveManager::SavePath()));
    }
    // Steps whole frames for `seconds`.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
    bool CoverShown() const { return cover != nullptr && cover->activeSelf(); }

    int builds = 0;
    Reset* reset = nullptr;
    engine::GameObject* cover = nullptr;
    std::vector<bool> fadeOffs;
};

TEST_F(ResetTest, AReloadRaisesItsEventThenSavesUnforcedThenLoadsTheSceneAgain) {
    Load(false);
    // More than 10 s after the start, so the unforced write is let through.
    StepSeconds(10.5f);
    ASSERT_FALSE(std::filesystem::exists(SaveManager::SavePath()));
    SaveManager::saveContainer.progression.level = 4;
    reset->RELOAD();
    Step(1, kFrame);
    EXPECT_EQ(fadeOffs, std::vector<bool>{false});
    EXPECT_EQ(builds, 2);
    const auto written = PGSDK::SaveContainer::Load(SaveManager::SavePath());
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->progression.level, 4);
    EXPECT_EQ(engine_.scenes().GetActiveScene()->name(), "Level");
}

TEST_F(ResetTest, AReloadWithin10SecondsOfAWriteReloadsWithoutWriting) {
    Load(false);
    StepSeconds(10.5f);
    ASSERT_TRUE(SaveManager::Save(true));
    StepSeconds(5);
    SaveManager::saveContainer.progression.level = 9;
    reset->RELOAD();
    Step(1, kFrame);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(PGSDK::SaveContainer::Load(SaveManager::SavePath())->progression.level, 1);
}

TEST_F(ResetTest, TheTransitionReloadRunsWhileTheCoverIsUp) {
    Load(true);
    reset->RELOAD_TRANSITION();
    EXPECT_TRUE(CoverShown());
    StepSeconds(kClipSeconds - 2 * kFrame);
    EXPECT_EQ(builds, 1);
    StepSeconds(4 * kFrame);
    EXPECT_EQ(builds, 2);
}

TEST_F(ResetTest, WithoutATransitionScreenTheReloadHappensAtOnceWithAWarning) {
    Load(false);
    engine::LogCapture log;
    reset->RELOAD_TRANSITION();
    Step(1, kFrame);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(log.Contains("[WARNING]"));
}

TEST_F(ResetTest, TheDelayedReloadWaitsRealTimeEvenWhenTheGameIsFrozen) {
    for (const float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        builds = 0;
        Load(true);
        engine::Time::setTimeScale(scale);
        reset->RELOAD_TRANSITION(2);
        EXPECT_TRUE(reset->reloadPending());
        StepSeconds(2 - 2 * kFrame);
        EXPECT_FALSE(CoverShown());
        StepSeconds(4 * kFrame);
        EXPECT_TRUE(CoverShown());
        EXPECT_FALSE(reset->reloadPending());
        // The cover's clips play in game time: the reload comes once the game runs again.
        engine::Time::setTimeScale(1);
        StepSeconds(kClipSeconds + 2 * kFrame);
        EXPECT_EQ(builds, 2);
    }
}

TEST_F(ResetTest, ADelayedReloadAskedTwiceReloadsOnce) {
    Load(true);
    reset->RELOAD_TRANSITION(2);
    StepSeconds(1);
    reset->RELOAD_TRANSITION(2);
    StepSeconds(1 + kClipSeconds + 4 * kFrame);
    EXPECT_EQ(builds, 2);
    StepSeconds(3);
    EXPECT_EQ(builds, 2);
}

TEST_F(ResetTest, ADelayedReloadOfADestroyedComponentNeverFires) {
    Load(true);
    reset->RELOAD_TRANSITION(2);
    StepSeconds(1);
    engine::Destroy(reset->gameObject());
    StepSeconds(3);
    EXPECT_FALSE(CoverShown());
    EXPECT_EQ(builds, 1);
}

TEST_F(ResetTest, ThePrefsWipeDeletesEveryKeyReloadsAndLeavesTheSaveFile) {
    Load(false);
    engine::PlayerPrefs::SetInt("MoneyData_Value", 500);
    engine::PlayerPrefs::SetFloat("STONEBK_0_0_LIFE", 2);
    ASSERT_TRUE(SaveManager::Save(true));
    const auto before = std::filesystem::last_write_time(SaveManager::SavePath());
    reset->RESET_PLAYER_PREFS();
    Step(1, kFrame);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("MoneyData_Value"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("STONEBK_0_0_LIFE"));
    EXPECT_EQ(std::filesystem::last_write_time(SaveManager::SavePath()), before);
}

TEST_F(ResetTest, AfterAPrefsWipeTheStudioRecordStaysAbsentUntilItCountsAgain) {
    engine::GameObject::Create("Studio")->AddComponent<StudioAnalytics>();
    Load(false);
    StepSeconds(3);
    ASSERT_TRUE(engine::PlayerPrefs::HasKey(TrackedDatas::kPlayerPrefKey));
    const float played = StudioAnalytics::trackedDatas().timePlayed;

    reset->RESET_PLAYER_PREFS();
    // Well past the record's once-a-second store, with other changes committed meanwhile, a
    // pause and a focus loss.
    engine::PlayerPrefs::SetInt("SomethingElse", 1);
    StepSeconds(5);
    engine_.SendApplicationPause(true);
    engine_.SendApplicationPause(false);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(TrackedDatas::kPlayerPrefKey));
    // The record in memory started again.
    EXPECT_LT(StudioAnalytics::trackedDatas().timePlayed, played + 5);
    EXPECT_LT(StudioAnalytics::trackedDatas().timePlayed, 5.1f);

    // A new count stores it again, counted from the wipe.
    StudioAnalytics::Instance()->TrackPlayerDeath();
    Step(1, kFrame);
    ASSERT_TRUE(engine::PlayerPrefs::HasKey(TrackedDatas::kPlayerPrefKey));
    const auto stored = TrackedDatas::FromJson(engine::PlayerPrefs::GetString(TrackedDatas::kPlayerPrefKey));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->playerDatas.nbrOfDeaths, 1);
    EXPECT_LT(stored->timePlayed, 5.2f);
}

}  // namespace
