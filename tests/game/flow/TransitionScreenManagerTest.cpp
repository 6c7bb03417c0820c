/*
 * Checks a screen cover that plays an in-clip, runs a request once the screen is covered, then
 * plays an out-clip and hides. A test calls Load first, since that builds the scene and fills the
 * canvas, manager and cover pointers; it then triggers a transition and steps frames until the
 * cover goes inactive. The request is a callback, an event or a state of a machine, or there is
 * none when the scene starts covered. Times are game time since startedAt, compared with the clip
 * lengths and a margin of one or two frames.
 */
#include "game/flow/TransitionScreenManager.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/ScriptableEvent.h"
#include "game/flow/StateMachineDescription.h"
#include "game/flow/StateMachineManager.h"
#include "tests/game/flow/StateMachineTestSupport.h"
#include "tests/support/EngineTest.h"

using namespace game;

namespace {

// A power of two, so game time adds up exactly.
constexpr float kFrame = 1.0f / 128.0f;

// No duration is passed to the clip, so the key at length is what makes it last that long; the
// scale values only give the track something to play.
std::shared_ptr<const engine::AnimationClip> Clip(const std::string& name, float length) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->AddTrack({"", engine::AnimProperty::ScaleX, {{0, 1}, {length, 2}}});
    return clip;
}

// A scene with the manager, its canvas and a cover whose in-clip lasts 0.4 s and out-clip 0.6 s.
class TransitionTest : public testing_support::EngineTest {
  protected:
    // The flag and the cover are set inside the scene builder, and some tests look at them right
    // after Load without a step. The manager must therefore have acted on both by the time
    // LoadScene returns.
    void Load(bool outOnAwake) {
        engine_.scenes().RegisterScene("Covered", [this, outOnAwake](engine::Scene&) {
            engine::GameObject* root = engine::GameObject::Create("TransitionManager");
            canvas = root->AddComponent<engine::Canvas>();
            manager = root->AddComponent<TransitionScreenManager>();
            manager->outOnAwake = outOnAwake;
            cover = engine::GameObject::Create("Cover", root->transform());
            auto* player = cover->AddComponent<engine::ClipPlayer>();
            player->AddClip(Clip("in", 0.4f));
            player->AddClip(Clip("out", 0.6f));
            auto* screen = cover->AddComponent<TransitionScreen>();
            screen->inAnimClip = "in";
            screen->outAnimClip = "out";
        });
        engine_.scenes().LoadScene("Covered");
        // Serves the scene that starts covered; tests that trigger a transition later overwrite it
        // just before doing so.
        startedAt = engine::Time::time();
    }

    // Steps until the cover is hidden (at most `limit` frames); the game time it took.
    std::optional<double> StepUntilHidden(int limit = 300) {
        // 300 frames are about 2.3 s, more than twice the 1.0 s of both clips, so a cover that
        // stays up fails the test instead of hanging it.
        for (int i = 0; i < limit; ++i) {
            Step(1, kFrame);
            if (!cover->activeSelf()) return engine::Time::time() - startedAt;
        }
        return std::nullopt;
    }

    engine::Canvas* canvas = nullptr;
    TransitionScreenManager* manager = nullptr;
    engine::GameObject* cover = nullptr;
    double startedAt = 0;
};

// Load leaves transitionScreen unassigned, so the last check shows that the manager gets linked to
// the screen on its child without being told.
TEST_F(TransitionTest, AtCreationTheLayerIsOffAndTheCoverHidden) {
    Load(false);
    EXPECT_FALSE(canvas->enabled());
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_EQ(manager->transitionScreen.get(), cover->GetComponent<TransitionScreen>());
}

TEST_F(TransitionTest, TheActionRunsWhenCoveredAndTheCoverGoesAfterBothClips) {
    Load(false);
    Step(1, kFrame);
    startedAt = engine::Time::time();
    std::optional<double> actedAt;
    manager->TriggerTransition([&] { actedAt = engine::Time::time() - startedAt; });
    EXPECT_TRUE(canvas->enabled());
    EXPECT_TRUE(cover->activeSelf());
    const std::optional<double> hiddenAt = StepUntilHidden();
    ASSERT_TRUE(actedAt.has_value());
    ASSERT_TRUE(hiddenAt.has_value());
    EXPECT_GE(*actedAt, 0.4 - 1e-6);
    // 0.4 s is 51.2 frames, so the action is due in frame 52, at 0.406 s, inside the one-frame
    // margin.
    EXPECT_LT(*actedAt, 0.4 + kFrame);
    EXPECT_GE(*hiddenAt, 1.0 - 1e-6);
    // Each clip may run over by part of a frame: 52 frames for the in-clip and 77 for the out-clip
    // make 129, or 1.008 s. Hence two frames of margin.
    EXPECT_LT(*hiddenAt, 1.0 + 2 * kFrame);
    EXPECT_TRUE(canvas->enabled());  // the layer stays on
}

TEST_F(TransitionTest, TheEventFormRaisesItsEventAndWithoutOneStillPlaysBothHalves) {
    Load(false);
    Step(1, kFrame);
    ScriptableEvent event("TransitionTestEvent");
    int raised = 0;
    const int listener = 0;
    // The address of listener identifies the subscription; the removal below passes the same
    // address with an empty callback.
    event.AddOnInvoked({&listener, [&raised] { ++raised; }});
    manager->TriggerTransition(&event);
    ASSERT_TRUE(StepUntilHidden().has_value());
    EXPECT_EQ(raised, 1);
    event.RemoveOnInvoked({&listener, [] {}});

    startedAt = engine::Time::time();
    // The typed null picks the event form with nothing to raise. The cover must still take the
    // full 1.0 s.
    manager->TriggerTransition(static_cast<ScriptableEvent*>(nullptr));
    EXPECT_TRUE(cover->activeSelf());
    const std::optional<double> hiddenAt = StepUntilHidden();
    ASSERT_TRUE(hiddenAt.has_value());
    EXPECT_GE(*hiddenAt, 1.0 - 1e-6);
}

TEST_F(TransitionTest, TheStateFormAsksTheMachineForTheStateWhileCovered) {
    flow_test::Machine machine("CoverFlow", {"Menu", "InGame"});
    machine.Add("Menu", "InGame", TransitionMode::Manual);
    Load(false);
    engine::GameObject::Create("Machine")->AddComponent<StateMachineManager>()->description =
        machine.description;
    Step(1, kFrame);
    // Checked first because the current lambda below dereferences the runner.
    ASSERT_NE(machine.description->currentRunner(), nullptr);
    manager->stateMachine = machine.description;
    startedAt = engine::Time::time();
    manager->TriggerTransition(machine["InGame"]);
    auto current = [&] { return machine.description->currentRunner()->CurrentState()->Name(); };
    Step(51, kFrame);  // 0.398 s
    EXPECT_EQ(current(), "Menu");
    Step(1, kFrame);
    EXPECT_EQ(current(), "InGame");
    EXPECT_TRUE(StepUntilHidden().has_value());
}

TEST_F(TransitionTest, ASceneThatStartsCoveredUncoversItselfWithTheOutClip) {
    Load(true);
    EXPECT_TRUE(canvas->enabled());
    EXPECT_TRUE(cover->activeSelf());
    const std::optional<double> hiddenAt = StepUntilHidden();
    ASSERT_TRUE(hiddenAt.has_value());
    // Nothing is triggered here: only the out-clip plays, 76.8 frames counted from the end of
    // Load.
    EXPECT_GE(*hiddenAt, 0.6 - 1e-6);
    EXPECT_LT(*hiddenAt, 0.6 + 2 * kFrame);
}

}  // namespace
