#include "game/flow/MyTimeManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "game/flow/PauseGameHelper.h"
#include "tests/support/EngineTest.h"

using engine::Time;
using game::MyTimeManager;

namespace {

constexpr float kTolerance = 1e-4f;

// Counts the physics steps the engine runs.
class StepCounter : public engine::Component {
  public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

class TimeEffects : public testing_support::EngineTest {
  protected:
    TimeEffects() : manager_(MyTimeManager::Instance()) {}
    ~TimeEffects() override { game::PauseGameHelper::ForceUnpauseGame(); }

    // Runs frames at `fps` for `seconds` of real time.
    void Run(float seconds, int fps) { Step(static_cast<int>(std::lround(seconds * fps)), 1.0f / fps); }

    // Real seconds until the running effect ends, stepping at `fps` (at most `limit` seconds).
    float RunUntilDone(int fps, float limit = 10) {
        float elapsed = 0;
        while (manager_->isRunning() && elapsed < limit) {
            Step(1, 1.0f / fps);
            elapsed += 1.0f / fps;
        }
        return elapsed;
    }

    static void ExpectScale(float scale) {
        EXPECT_NEAR(Time::timeScale(), scale, kTolerance);
        // The physics step follows the time scale, so the steps per real second stay the same.
        EXPECT_NEAR(Time::fixedDeltaTime(), scale * 0.02f, kTolerance * 0.02f);
    }

    MyTimeManager* manager_;
};

struct RampPoint {
    int fps;
    float seconds;  // real time since the request
    float scale;
};

class SlowMotionInRamp : public TimeEffects, public testing::WithParamInterface<RampPoint> {};

}  // namespace

TEST_F(TimeEffects, CreationSetsNormalSpeedAndLeavesThePhysicsStep) {
    manager_->gameObject()->SetActive(false);
    Time::setTimeScale(0.3f);
    Time::setFixedDeltaTime(0.01f);
    engine::GameObject::Create("Other")->AddComponent<MyTimeManager>();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
}

// The linear ramp of SlowMotionIn(0.2, 0.5) lands on the same values in real time at either rate.
TEST_P(SlowMotionInRamp, FollowsRealTime) {
    const RampPoint p = GetParam();
    manager_->SlowMotionIn(0.2f, 0.5f);
    EXPECT_TRUE(manager_->slowmo);
    Run(p.seconds, p.fps);
    ExpectScale(p.scale);
    EXPECT_TRUE(manager_->slowmo);
}

INSTANTIATE_TEST_SUITE_P(TimeEffects, SlowMotionInRamp,
                         testing::Values(RampPoint{60, 0.25f, 0.6f}, RampPoint{60, 0.2f, 0.68f},
                                         RampPoint{30, 0.2f, 0.68f}, RampPoint{60, 0.5f, 0.2f},
                                         RampPoint{30, 0.5f, 0.2f}, RampPoint{30, 2.0f, 0.2f}));

TEST_F(TimeEffects, SlowMotionOutReturnsToNormalSpeedAndStepThenClearsSlowmo) {
    manager_->SlowMotionIn(0.2f, 0.1f);
    Run(0.2f, 60);
    ASSERT_FALSE(manager_->isRunning());
    manager_->SlowMotionOut(0.5f);
    Run(0.25f, 60);
    ExpectScale(0.6f);
    EXPECT_TRUE(manager_->slowmo);
    Run(0.25f, 60);
    ExpectScale(1);
    EXPECT_FALSE(manager_->slowmo);
    EXPECT_FALSE(manager_->isRunning());
}

TEST_F(TimeEffects, ZeroDurationRampsGoStraightToWhereTheyWereAsked) {
    manager_->SlowMotionIn(0.25f, 0);
    ExpectScale(0.25f);
    EXPECT_TRUE(manager_->slowmo);
    manager_->SlowMotionOut(0);
    ExpectScale(1);
    EXPECT_FALSE(manager_->slowmo);
    EXPECT_FALSE(manager_->isRunning());
}

TEST_F(TimeEffects, SlowMotionTargetsAboveOneAreClampedAndFreezeTargetsAreNot) {
    manager_->SlowMotionIn(3, 0.1f);
    Run(0.2f, 60);
    ExpectScale(1);
    manager_->SlowMotionOut(0);
    manager_->FreezeFrame(2, 0.1f);
    EXPECT_EQ(Time::timeScale(), 2);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

// The whole in-out lasts ease-in + hold + ease-out of real time at either frame rate, and leaves
// normal speed with the physics step back.
TEST_F(TimeEffects, InOutLastsItsDurationsInRealTimeAtThirtyAndSixtyFps) {
    for (const int fps : {30, 60}) {
        SCOPED_TRACE(fps);
        const float frame = 1.0f / fps;
        manager_->SlowMotionInOut(0.2f, 0.5f, 0.3f, 0.6f);
        Run(0.3f, fps);
        ExpectScale(0.2f);
        EXPECT_TRUE(manager_->slowmo);
        Run(0.5f, fps);
        Step(1, frame);
        // The hold is over: slowmo clears as the ease-out begins.
        EXPECT_FALSE(manager_->slowmo);
        Run(0.1f, fps);
        EXPECT_TRUE(manager_->isRunning());
        EXPECT_LT(Time::timeScale(), 0.9f);
        EXPECT_GT(Time::timeScale(), 0.3f);
        const float total = 0.3f + 0.5f + frame + 0.1f + RunUntilDone(fps);
        EXPECT_NEAR(total, 1.4f, 1.5f * frame);
        ExpectScale(1);
    }
}

TEST_F(TimeEffects, PhysicsStepsKeepTheirRealTimeRateDuringAndAfterAnEffect) {
    auto* counter = engine::GameObject::Create("Counter")->AddComponent<StepCounter>();
    Step(1);
    counter->steps = 0;
    Run(1, 60);
    const int normal = counter->steps;
    EXPECT_NEAR(normal, 50, 1);

    manager_->SlowMotionInOut(0.1f, 1, 0.2f, 0.2f);
    Run(0.2f, 60);
    counter->steps = 0;
    Run(1, 60);
    // A tenth of the game time in the same real second, in as many steps.
    EXPECT_NEAR(counter->steps, normal, 2);
    RunUntilDone(60);
    counter->steps = 0;
    Run(1, 30);
    EXPECT_NEAR(counter->steps, normal, 1);
}

struct NoEase {
    float easeIn;
    float easeOut;
};

class InOutWithoutEase : public TimeEffects, public testing::WithParamInterface<NoEase> {};

// No ease-in holds at the time scale found; no ease-out jumps back at the hold's end, physics step
// included.
TEST_P(InOutWithoutEase, HoldsOrRestoresAtOnce) {
    const NoEase p = GetParam();
    manager_->SlowMotionIn(0.5f, 0);
    manager_->SlowMotionInOut(0.2f, 0.5f, p.easeIn, p.easeOut);
    Run(p.easeIn, 60);
    ExpectScale(p.easeIn > 0 ? 0.2f : 0.5f);
    Run(0.5f + 1.0f / 60, 60);
    if (p.easeOut == 0) {
        ExpectScale(1);
        EXPECT_FALSE(manager_->isRunning());
    }
    RunUntilDone(60);
    ExpectScale(1);
}

INSTANTIATE_TEST_SUITE_P(TimeEffects, InOutWithoutEase,
                         testing::Values(NoEase{0, 0.3f}, NoEase{0.3f, 0}, NoEase{0, 0}));

TEST_F(TimeEffects, FreezeFrameIsRefusedUntilTheSlowMotionIsOver) {
    manager_->SlowMotionIn(0.2f, 0.5f);
    Run(0.25f, 60);
    manager_->FreezeFrame(0, 0.1f);
    ExpectScale(0.6f);
    Run(0.25f, 60);
    ExpectScale(0.2f);

    manager_->SlowMotionOut(0.2f);
    manager_->FreezeFrame(0, 0.1f);  // the ramp out has not completed
    Run(0.2f, 60);
    ExpectScale(1);

    manager_->FreezeFrame(0, 0.1f);
    EXPECT_EQ(Time::timeScale(), 0);
    Run(0.05f, 60);
    EXPECT_EQ(Time::timeScale(), 0);
    Run(0.05f + 1.0f / 60, 60);
    ExpectScale(1);
    EXPECT_FALSE(manager_->isRunning());
}

TEST_F(TimeEffects, FreezeFrameIsRefusedDuringAnInOutHoldAndAcceptedAfterIt) {
    manager_->SlowMotionInOut(0.5f, 0.3f, 0.1f, 0.4f);
    Run(0.2f, 60);
    manager_->FreezeFrame(0, 0.1f);
    ExpectScale(0.5f);
    Run(0.25f, 60);  // into the ease-out
    manager_->FreezeFrame(0, 0.1f);
    EXPECT_EQ(Time::timeScale(), 0);
    // The freeze stopped the ease-out, which no longer writes the time scale.
    Run(0.05f, 60);
    EXPECT_EQ(Time::timeScale(), 0);
    Run(0.1f, 60);
    ExpectScale(1);
}

TEST_F(TimeEffects, ANewRequestStartsFromWhereTheStoppedEaseLeftTheTimeScale) {
    manager_->SlowMotionIn(0.2f, 1);
    Run(0.5f, 60);
    ExpectScale(0.6f);
    manager_->SlowMotionOut(1);
    ExpectScale(0.6f);
    Run(0.5f, 60);
    ExpectScale(0.8f);
}

TEST_F(TimeEffects, AManagerGoneUnderASlowMotionGivesNormalSpeedBack) {
    for (const bool holding : {true, false}) {
        SCOPED_TRACE(holding);
        MyTimeManager* manager = engine::GameObject::Create("Manager")->AddComponent<MyTimeManager>();
        if (holding) {
            manager->SlowMotionInOut(0.2f, 5, 0.1f, 0.5f);
        } else {
            manager->SlowMotionIn(0.2f, 0.1f);
        }
        Run(0.5f, 60);
        ExpectScale(0.2f);
        engine::Destroy(manager->gameObject());
        Step(1);
        ExpectScale(1);
    }
}

// The pause writes the time scale on its own and the manager does not coordinate with it: each of
// the effect's steps starts from the time scale it finds, and each end restores the value it knows.
TEST_F(TimeEffects, ThePauseAndTheEffectsEachWriteTheTimeScaleTheyKnow) {
    struct Case {
        const char* name;
        std::function<void(MyTimeManager&)> start;
        float pauseAfter;  // real seconds into the effect
        float lookAfter;   // real seconds after the pause
        bool pauseStands;  // the time scale is still 0 then
    };
    const Case cases[] = {
        {"a linear ramp writes over it at its next frame", [](MyTimeManager& m) { m.SlowMotionIn(0.2f, 1); },
         0.2f, 1.0f / 60, false},
        {"a hold leaves it alone", [](MyTimeManager& m) { m.SlowMotionInOut(0.2f, 1, 0.1f, 0.3f); }, 0.2f,
         0.5f, true},
        {"a freeze's end gives back 1", [](MyTimeManager& m) { m.FreezeFrame(0.5f, 0.3f); }, 0.1f, 0.25f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager_->SlowMotionOut(0);
        c.start(*manager_);
        Run(c.pauseAfter, 60);
        game::PauseGameHelper::PauseGame(true, manager_);
        Run(c.lookAfter, 60);
        EXPECT_EQ(Time::timeScale() == 0, c.pauseStands);
        EXPECT_TRUE(game::PauseGameHelper::IsPaused());
        RunUntilDone(60);
        game::PauseGameHelper::ForceUnpauseGame();
    }
}

// The pause writes the time scale on its own: a pause during an in-out's hold stands until the
// hold is over, and the ease-out then eases from 0, as each step starts from the time scale found.
TEST_F(TimeEffects, APauseDuringTheHoldStandsUntilTheEaseOut) {
    manager_->SlowMotionInOut(0.2f, 0.5f, 0.1f, 0.3f);
    Run(0.2f, 60);
    game::PauseGameHelper::PauseGame(true, manager_);
    Run(0.3f, 60);
    EXPECT_EQ(Time::timeScale(), 0);
    RunUntilDone(60);
    ExpectScale(1);
    EXPECT_TRUE(game::PauseGameHelper::IsPaused());
}
