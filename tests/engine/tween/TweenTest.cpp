/*
 * Drives tweens on plain floats, value types and transforms frame by frame and compares the values
 * with ones worked out by hand. Each test builds its tweens, lets Step advance a number of frames
 * of a given length, then reads the value, the callback counters and the handle. Setters and
 * callbacks capture test locals by reference, so those locals have to outlive the last frame that
 * runs the tween. Most expected numbers rest on a linear ease and quarter-second frames, which
 * makes the value a simple fraction of the way to the end. The list of active tweens and the time
 * scale are reached through static calls, so a test sees every tween it has left running.
 */
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Frames of a quarter second keep the tween clock exact in binary floating point.
constexpr float kQuarter = 0.25f;

// A tweened float with a count of setter calls.
struct Value {
    float value = 0;
    int writes = 0;
};

class Tweening : public EngineTest {
  protected:
    // The time scale is set through a static call and some tests leave it at 0.5, so it goes back
    // to 1 whichever test ran.
    ~Tweening() override { Time::setTimeScale(1); }

    // A linear tween of `v` to `end` over `duration`, so positions read straight off the clock.
    Tween& Linear(Value& v, float end, float duration) {
        // Both lambdas hold a reference to `v`, so it must stay alive as long as the tween can
        // still run. The reference returned lets a test chain further settings or store the tween
        // as a handle.
        return Tweens::To([&v] { return v.value; },
                          [&v](float x) {
                              v.value = x;
                              // Counts writes that leave the value unchanged too, so a count of 0
                              // proves that the setter never ran, which the value alone could not
                              // show.
                              ++v.writes;
                          },
                          end, duration)
            .SetEase(Ease::Linear);
    }

    Value x;
};

}  // namespace

TEST_F(Tweening, MovesByTheFrameTimeWithTheDefaultEase) {
    Tweens::To([this] { return x.value; }, [this](float v) { x.value = v; }, 10.0f, 1.0f);
    Step(1, kQuarter);
    // Out-quad at a quarter: 1 - 0.75^2.
    EXPECT_FLOAT_EQ(x.value, 4.375f);
    EXPECT_EQ(Tweens::defaultEase(), Ease::OutQuad);

    // The new default is set before the second tween is created, so that one runs linearly: 8 *
    // 0.25 = 2.
    Tweens::SetDefaultEase(Ease::Linear);
    Value y;
    Tweens::To([&y] { return y.value; }, [&y](float v) { y.value = v; }, 8.0f, 1.0f);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(y.value, 2.0f);
}

TEST_F(Tweening, CompletedTweensAreRemovedAndTheirHandlesGoInactive) {
    int completions = 0;
    TweenHandle handle = Linear(x, 10, 1).OnComplete([&] { ++completions; });
    EXPECT_TRUE(handle.IsActive());
    EXPECT_TRUE(handle.IsPlaying());
    Step(3, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 7.5f);
    EXPECT_FLOAT_EQ(handle.Elapsed(), 0.75f);
    EXPECT_FLOAT_EQ(handle.Duration(), 1.0f);
    Step(1, kQuarter);
    // Exact comparison: the last frame lands on the end value itself, not on a rounded neighbour.
    EXPECT_EQ(x.value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_FALSE(handle.IsPlaying());
    EXPECT_EQ(Tweens::activeCount(), 0);
    // Nothing happens on an inactive handle, even once its slot serves another tween.
    Value other;
    TweenHandle next = Linear(other, 1, 1);
    handle.Kill();
    handle.Complete();
    EXPECT_TRUE(next.IsActive());
    EXPECT_FALSE(handle == next);
    // Two eighths of a second bring the new tween to 0.25, so the Kill and Complete on the old
    // handle neither stopped it nor moved it to its end.
    Step(2, 0.125f);
    EXPECT_FLOAT_EQ(other.value, 0.25f);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweening, KillWithoutCompletionLeavesTheValueAndSkipsOnComplete) {
    int completions = 0;
    int kills = 0;
    TweenHandle handle = Linear(x, 10, 1).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    Step(2, kQuarter);
    handle.Kill();
    EXPECT_FLOAT_EQ(x.value, 5.0f);
    // Four more frames would have carried a live tween past its one-second end, so an unchanged 5
    // shows that it is really gone.
    Step(4, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 5.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(handle.IsActive());
}

TEST_F(Tweening, KillWithCompletionJumpsToTheEndAndCallsOnComplete) {
    GameObject* go = GameObject::Create("label");
    Transform* t = go->transform();
    std::vector<std::string> calls;
    // The three tweens on `t` cover different states: one running, one still in its delay, and one
    // that writes a float and belongs to `t` only through SetTarget.
    DOScale(*t, 3.0f, 1.0f).OnComplete([&] { calls.push_back("scale"); });
    DOLocalMove(*t, {0, 4, 0}, 1.0f).SetDelay(2.0f).OnStart([&] { calls.push_back("start"); });
    Linear(x, 10, 1).SetTarget(t).OnComplete([&] { calls.push_back("value"); }).OnKill([&] {
        calls.push_back("kill");
    });
    Value untouched;
    Linear(untouched, 10, 1);
    Step(1, kQuarter);

    EXPECT_TRUE(Tweens::IsTweening(t));
    EXPECT_EQ(Tweens::TweensOf(t), 3);
    EXPECT_EQ(Tweens::Kill(t, true), 3);
    EXPECT_EQ(t->localScale(), Vector3(3, 3, 3));
    // A tween still in its delay starts, then ends.
    EXPECT_EQ(t->localPosition(), Vector3(0, 4, 0));
    EXPECT_EQ(x.value, 10.0f);
    // The order is that of creation, and within one tween OnComplete runs before OnKill. The
    // delayed tween contributes "start" because completing it has to start it first.
    EXPECT_EQ(calls, (std::vector<std::string>{"scale", "start", "value", "kill"}));
    EXPECT_FALSE(Tweens::IsTweening(t));
    EXPECT_EQ(Tweens::Kill(t), 0);
    // Other objects' tweens go on.
    EXPECT_FLOAT_EQ(untouched.value, 2.5f);
    EXPECT_EQ(Tweens::activeCount(), 1);
}

TEST_F(Tweening, CompleteByTargetSkipsEndlessTweens) {
    Transform* t = GameObject::Create("pulse")->transform();
    DOScale(*t, 2.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    DOMoveX(*t, 5.0f, 1.0f);
    // The endless pulse has no end to jump to, so only the move is completed and counted. The
    // pulse stays active until KillAll removes it.
    EXPECT_EQ(Tweens::Complete(t), 1);
    EXPECT_EQ(t->position().x, 5.0f);
    EXPECT_EQ(Tweens::TweensOf(t), 1);
    EXPECT_EQ(Tweens::KillAll(), 1);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(Tweening, NothingMovesDuringTheDelayAndTheStartIsReadAfterIt) {
    int starts = 0;
    Linear(x, 10, 1).SetDelay(0.5f).OnStart([&] { ++starts; });
    // Written directly and not through the tween's setter, so `writes` stays 0 until the tween
    // itself acts.
    x.value = 1;
    Step(1, kQuarter);
    EXPECT_EQ(x.value, 1.0f);
    EXPECT_EQ(x.writes, 0);
    EXPECT_EQ(starts, 0);
    // Changed while the tween waits: the tween starts from here.
    x.value = 4;
    // This frame uses up exactly the rest of the 0.5 s delay. The tween starts and reads 4, but
    // has no time left to move.
    Step(1, kQuarter);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(x.value, 4.0f);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 4.0f + 6.0f * 0.25f);
    Step(3, kQuarter);
    EXPECT_EQ(x.value, 10.0f);
    EXPECT_EQ(starts, 1);
}

TEST_F(Tweening, TheFramePastTheDelayAlreadyPlays) {
    // The frame is 0.25 s and the delay takes 0.125 s of it; the remaining 0.125 s moves the value
    // to 10 * 0.125 = 1.25.
    Linear(x, 10, 1).SetDelay(0.125f);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 1.25f);
}

TEST_F(Tweening, LoopsOfEachKind) {
    struct Case {
        const char* name;
        LoopType type;
        std::vector<float> expected;  // every quarter second over three loops of one second
    };
    // At a loop boundary, restart already shows the start of the next loop (0), yoyo shows the
    // turning point, and incremental goes on from the previous end. The last entry is the final
    // value, so restart ends on 10 and not on 0.
    const std::vector<Case> cases = {
        {"restart", LoopType::Restart, {2.5, 5, 7.5, 0, 2.5, 5, 7.5, 0, 2.5, 5, 7.5, 10}},
        {"yoyo", LoopType::Yoyo, {2.5, 5, 7.5, 10, 7.5, 5, 2.5, 0, 2.5, 5, 7.5, 10}},
        {"incremental", LoopType::Incremental, {2.5, 5, 7.5, 10, 12.5, 15, 17.5, 20, 22.5, 25, 27.5, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value and the counters live for one case only, while the tween refers to them. It
        // has to finish within the case, which the activeCount check at the end confirms.
        Value v;
        int steps = 0;
        int completions = 0;
        Linear(v, 10, 1).SetLoops(3, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            ++completions;
        });
        for (size_t i = 0; i < c.expected.size(); ++i) {
            Step(1, kQuarter);
            EXPECT_NEAR(v.value, c.expected[i], 1e-5f) << "at " << (i + 1) * kQuarter << " s";
            // OnComplete only after the last loop.
            EXPECT_EQ(completions, i + 1 == c.expected.size() ? 1 : 0);
        }
        // The last loop counts as a step too, so three loops give three calls beside the single
        // OnComplete.
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(Tweens::activeCount(), 0);
    }
}

TEST_F(Tweening, RestartLoopCarriesTheFrameOverTheBoundary) {
    // A frame that crosses the end of a loop lands just past the start of the next one.
    TweenHandle loop = Linear(x, 10, 1).SetLoops(-1);
    Step(1, 0.3f);
    Step(1, 0.3f);
    Step(1, 0.3f);
    Step(1, 0.3f);
    // Four frames of 0.3 s make 1.2 s: one full loop and 0.2 s of the next, so 10 * 0.2 = 2. A
    // yoyo would stand at 8 here.
    EXPECT_NEAR(x.value, 2.0f, 1e-4f);
    EXPECT_EQ(loop.Duration(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(loop.get()->CompletedLoops(), 1);
    // An endless tween has no end to complete to, so this call leaves it active.
    loop.Complete();
    EXPECT_TRUE(loop.IsActive());
}

TEST_F(Tweening, RelativeEndIsAnOffsetFromTheStartReadAtTheStart) {
    Linear(x, 2, 1).SetRelative().SetDelay(0.5f);
    x.value = 3;
    Step(1, kQuarter);
    x.value = 5;
    // The first of these frames ends the delay and reads 5 as the start; the second plays a
    // quarter of the offset: 5 + 2 * 0.25 = 5.5. The end is therefore 7, not 5 as it would be from
    // the earlier 3.
    Step(2, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 5.5f);
    Step(3, kQuarter);
    EXPECT_EQ(x.value, 7.0f);

    Transform* t = GameObject::Create("bill")->transform();
    t->setPosition({1, 1, 1});
    DOMove(*t, {0, 2, -1}, 0.5f).SetRelative().SetEase(Ease::OutQuart);
    Step(2, kQuarter);
    EXPECT_EQ(t->position(), Vector3(1, 3, 0));
}

TEST_F(Tweening, SpeedBasedDurationIsTheDistanceOverTheSpeed) {
    x.value = 2;
    // With SetSpeedBased the 5 means units per second. The distance is known only once the start
    // value is read, so the duration is 0 during the delay and then (12 - 2) / 5 = 2 s.
    TweenHandle handle = Linear(x, 12, 5).SetSpeedBased().SetDelay(0.25f);
    EXPECT_EQ(handle.Duration(), 0.0f);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(handle.Duration(), 2.0f);
    Step(4, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 7.0f);
    Step(4, kQuarter);
    EXPECT_EQ(x.value, 12.0f);
    EXPECT_FALSE(handle.IsActive());

    // Vectors use their length; no way to go takes no time.
    Transform* t = GameObject::Create("marker")->transform();
    // The way is 5 long, the length of (3, 0, 4), and at speed 10 takes 0.5 s. One quarter-second
    // frame covers half of it, so x is 1.5.
    TweenHandle move = DOMove(*t, {3, 0, 4}, 10).SetSpeedBased().SetEase(Ease::Linear);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(move.Duration(), 0.5f);
    EXPECT_NEAR(t->position().x, 1.5f, 1e-5f);
    TweenHandle still = DOMove(*t, t->position(), 10).SetSpeedBased();
    Step(1, kQuarter);
    EXPECT_FALSE(still.IsActive());
}

TEST_F(Tweening, ScaledTweensStandStillAtTimeScaleZeroUnscaledOnesGoOn) {
    Value unscaled;
    Linear(x, 10, 1);
    Linear(unscaled, 10, 1).SetUpdate(true);
    Time::setTimeScale(0);
    Step(2, kQuarter);
    EXPECT_EQ(x.value, 0.0f);
    EXPECT_FLOAT_EQ(unscaled.value, 5.0f);
    Time::setTimeScale(0.5f);
    // At half scale two frames count as 0.25 s for the scaled tween, which reaches 2.5. The
    // unscaled one gets the full 0.5 s on top of its earlier 0.5 s and ends.
    Step(2, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 2.5f);
    EXPECT_FLOAT_EQ(unscaled.value, 10.0f);
}

TEST_F(Tweening, UnscaledTweensFollowRealTime) {
    // Real time also passes outside frames (a long hitch, a pause of the application).
    Linear(x, 10, 1).SetUpdate(true);
    Step(1, kQuarter);
    // Moves the clock on without running a frame. The next frame picks the time up: 0.25 + 0.5 +
    // 0.25 = 1 s, so the tween ends after only two frames.
    Time::AdvanceManualClock(0.5);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 10.0f);
}

TEST_F(Tweening, RealTimeDelayedCallFiresAtTimeScaleZeroAndCanBeKilled) {
    Time::setTimeScale(0);
    int fired = 0;
    int scaledFired = 0;
    int cancelledFired = 0;
    TweenHandle call = Tweens::DelayedCall(1.0f, [&] { ++fired; });
    // The last argument, false, puts this call on scaled time, while the other two use the
    // default, real time. It gathers no time at scale 0 and needs a full second once the scale is
    // 1 again.
    Tweens::DelayedCall(
        1.0f, [&] { ++scaledFired; }, false);
    TweenHandle cancelled = Tweens::DelayedCall(1.0f, [&] { ++cancelledFired; });
    Step(3, kQuarter);
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(call.Elapsed(), 0.75f);
    cancelled.Kill();
    Step(1, kQuarter);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(call.IsActive());
    Step(8, kQuarter);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scaledFired, 0);
    EXPECT_EQ(cancelledFired, 0);
    Time::setTimeScale(1);
    Step(4, kQuarter);
    EXPECT_EQ(scaledFired, 1);
}

TEST_F(Tweening, DestroyingTheTargetKillsItsTweensSilently) {
    GameObject* go = GameObject::Create("block");
    Transform* t = go->transform();
    int callbacks = 0;
    // OnKill counts as well, so a total of 0 shows that a kill caused by the target's destruction
    // skips even that callback.
    TweenHandle scale = DOScale(*t, 2.0f, 1.0f).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    // Still waiting for its delay when the target goes: it never starts.
    TweenHandle value = Linear(x, 10, 1).SetTarget(t).SetDelay(1.0f).OnStart([&] { ++callbacks; });
    Step(1, kQuarter);
    Destroy(go);
    Step(1, kQuarter);  // still there during this frame, gone at its end
    // In all 1.5 s pass, more than the delay of 1 s, so zero writes mean that the waiting tween
    // was removed, not that it was still waiting.
    Step(4, kQuarter);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_EQ(x.writes, 0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(Tweening, AnyTrackedObjectCanBeATarget) {
    struct Gauge : Tracked {
        float fill = 0;
    };
    auto gauge = std::make_unique<Gauge>();
    Gauge* g = gauge.get();
    Tweens::To([g] { return g->fill; }, [g](float v) { g->fill = v; }, 1.0f, 1.0f).SetTarget(g);
    Step(1, kQuarter);
    EXPECT_GT(g->fill, 0.0f);
    EXPECT_TRUE(Tweens::IsTweening(g));
    // Destroys the gauge at once, between two frames, whereas Destroy on a game object leaves it
    // in place for one more frame. The tween has to notice before it next calls its getter or
    // setter.
    gauge.reset();
    Step(1, kQuarter);  // would write through a dangling pointer if it ran
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(Tweening, KillingATweenFromItsOwnOnUpdateIsSafe) {
    TweenHandle self;
    int updates = 0;
    int kills = 0;
    // The callback captures `self` by reference: the handle is assigned only after the tween
    // exists, but before the first frame can run the callback.
    self = Linear(x, 10, 1).OnUpdate([&] {
        ++updates;
        self.Kill();
        // The tween is already killed, so this second call neither completes it nor repeats
        // OnKill: the value stays at 2.5 and `kills` at 1.
        self.Kill(true);
    });
    self.get()->OnKill([&] { ++kills; });
    Step(3, kQuarter);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FLOAT_EQ(x.value, 2.5f);
    EXPECT_FALSE(self.IsActive());
}

TEST_F(Tweening, CallbacksMayKillOthersAndStartNewTweens) {
    Value a, b, c, late;
    TweenHandle hb, hc;
    int created = 0;
    // a runs first in the pass: it kills b (later in the pass), completes c and starts a new one.
    Linear(a, 1, 1).OnUpdate([&] {
        // The callback runs in every frame of `a`, and this guard limits the kills and the new
        // tween to the first one.
        if (created > 0) return;
        hb.Kill();
        hc.Kill(true);
        Linear(late, 10, 1);
        ++created;
    });
    hb = Linear(b, 1, 1);
    hc = Linear(c, 1, 1);
    Step(1, kQuarter);
    EXPECT_EQ(b.writes, 0);
    EXPECT_EQ(c.value, 1.0f);
    // A tween made during the pass first moves in the next frame.
    EXPECT_EQ(late.writes, 0);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(late.value, 2.5f);
    EXPECT_FLOAT_EQ(a.value, 0.5f);

    // Killing everything from a callback, the running tween included.
    Linear(b, 5, 1).OnUpdate([] { Tweens::KillAll(); });
    Step(1, kQuarter);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(Tweening, CompletionCallbackCanChainOnTheSameTarget) {
    Transform* t = GameObject::Create("bill")->transform();
    DOScale(*t, 2.0f, 0.5f).OnComplete([t] { DOScale(*t, 0.0f, 0.5f).SetEase(Ease::Linear); });
    // The first tween ends in the second frame and its callback creates the follow-up, so the
    // count is 1 again although the original is gone.
    Step(2, kQuarter);
    EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(Tweens::TweensOf(t), 1);
    Step(1, kQuarter);
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
    // Killing with completion runs the chain: the follow-up tween is spared.
    EXPECT_EQ(Tweens::Kill(t, true), 1);
    EXPECT_EQ(t->localScale(), Vector3(0, 0, 0));
}

TEST_F(Tweening, RestartFromOnCompleteRepeatsWithTheDelay) {
    // The idle pulse of a button: from a fixed scale, after a delay, restarted at each end.
    Transform* t = GameObject::Create("button")->transform();
    const Vector3 low{0.5f, 0.5f, 0.5f};
    const Vector3 high{2, 2, 2};
    TweenHandle pulse;
    int pulses = 0;
    // FromTo takes no getter: the start is always `low`, whatever the transform's scale is.
    // Nothing is written during the delay, so the scale stays at 1 until the tween starts.
    pulse = Tweens::FromTo<Vector3>([t](Vector3 s) { t->setLocalScale(s); }, low, high, 0.5f)
                .SetTarget(t)
                .SetDelay(0.5f)
                .SetEase(AnimationCurve::Linear(0, 0, 1, 1))
                .OnComplete([&] {
                    ++pulses;
                    // Restarting inside OnComplete keeps the finished tween from being removed. It
                    // rewinds to `low` at once, and the argument true makes the delay count again,
                    // so each further round takes 0.5 s of waiting and 0.5 s of motion.
                    pulse.Restart(true);
                });
    Step(1, kQuarter);
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
    // The delay is over: the pulse starts from its own start value.
    Step(1, kQuarter);
    EXPECT_EQ(t->localScale(), low);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.25f);
    Step(1, kQuarter);
    EXPECT_EQ(pulses, 1);
    EXPECT_TRUE(pulse.IsActive());
    // Back at the start and waiting again.
    EXPECT_EQ(t->localScale(), low);
    Step(2, kQuarter);
    EXPECT_EQ(t->localScale(), low);
    Step(2, kQuarter);
    EXPECT_EQ(pulses, 2);
    pulse.Kill();
    EXPECT_FALSE(Tweens::IsTweening(t));
}

TEST_F(Tweening, CustomCurveMapsTimeFractionToProgress) {
    // A curve over [0, 2] still spans the whole tween; its values are the progress.
    const AnimationCurve there_and_back({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
    TweenHandle h = Linear(x, 10, 1).SetEase(there_and_back).OnComplete([] {});
    // A quarter of the tween reads the curve at time 0.5, midway between the keys 0 and 1, which
    // gives 5. Half the tween reads the key at time 1, which gives 10.
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 5.0f);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 10.0f);
    Step(2, kQuarter);
    // The last key holds 0, so the finished tween rests on its start value and not on the end
    // value of 10.
    EXPECT_EQ(x.value, 0.0f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(Tweening, PauseGotoAndAutoKillOff) {
    int completions = 0;
    TweenHandle h =
        Linear(x, 10, 1).SetLoops(2, LoopType::Yoyo).SetAutoKill(false).OnComplete([&] { ++completions; });
    // Position 1.5 s lies halfway through the second loop, the way back of the yoyo, hence 5.
    // Without a second argument Goto leaves the tween paused.
    h.Goto(1.5f);
    EXPECT_FLOAT_EQ(x.value, 5.0f);
    EXPECT_FALSE(h.IsPlaying());
    Step(2, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 5.0f);
    h.Play();
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 2.5f);
    EXPECT_FLOAT_EQ(h.Elapsed(), 1.75f);
    // Elapsed counts all loops by default; with false it gives the position within the current
    // loop, 1.75 - 1 = 0.75.
    EXPECT_FLOAT_EQ(h.Elapsed(false), 0.75f);
    Step(1, kQuarter);
    EXPECT_EQ(x.value, 0.0f);
    EXPECT_EQ(completions, 1);
    // Kept, complete and not playing, until restarted.
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    // The kept tween has no target, and a null target does not match it.
    EXPECT_FALSE(Tweens::IsTweening(nullptr));
    h.Restart(false);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 2.5f);
    // Past the total of 2 s, the position stops at the end. That completes the tween a second time
    // and leaves the yoyo on its start value, 0.
    h.Goto(5.0f);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(x.value, 0.0f);
}

TEST_F(Tweening, VectorsColoursAndRotations) {
    Color colour = Color::White();
    Tweens::To<Color>([&] { return colour; }, [&](Color c) { colour = c; }, Color(1, 0, 0, 0), 1.0f)
        .SetEase(Ease::Linear);
    Vector2 anchor{0, 0};
    Tweens::To<Vector2>([&] { return anchor; }, [&](Vector2 v) { anchor = v; }, Vector2(1, 0.5f), 1.0f)
        .SetEase(Ease::Linear);
    Quaternion q = math::Identity();
    Tweens::To<Quaternion>([&] { return q; }, [&](Quaternion r) { q = r; }, math::Euler(0, 90, 0), 1.0f)
        .SetEase(Ease::Linear);
    Step(2, kQuarter);
    EXPECT_FLOAT_EQ(colour.g, 0.5f);
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
    EXPECT_FLOAT_EQ(colour.r, 1.0f);
    EXPECT_FLOAT_EQ(anchor.x, 0.5f);
    EXPECT_FLOAT_EQ(anchor.y, 0.25f);
    // The whole turn is 90 degrees, so being 45 from both ends puts the rotation in the middle of
    // the direct path between them.
    EXPECT_NEAR(math::Angle(q, math::Identity()), 45.0f, 1e-3f);
    EXPECT_NEAR(math::Angle(q, math::Euler(0, 90, 0)), 45.0f, 1e-3f);
}

TEST_F(Tweening, FromValuesMustMatchTheTweenType) {
    LogCapture log;
    // The Vector3 does not fit a float tween: it is refused with a warning and the earlier 4
    // stays. Halfway from 4 to 10 is 7.
    Linear(x, 10, 1).From(4.0f).From(Vector3{1, 2, 3});
    EXPECT_TRUE(log.Contains("[WARNING]"));
    Step(2, kQuarter);
    EXPECT_FLOAT_EQ(x.value, 7.0f);
}

TEST_F(Tweening, TransformShortcuts) {
    Transform* t = GameObject::Create("machine")->transform();
    t->setPosition({1, 2, 3});
    DOMoveX(*t, 5.0f, 0.5f);
    DOLocalRotate(*t, {0, 90, 0}, 0.5f, RotateMode::Fast);
    Step(2, kQuarter);
    EXPECT_EQ(t->position(), Vector3(5, 2, 3));
    EXPECT_NEAR(math::Angle(t->localRotation(), math::Euler(0, 90, 0)), 0.0f, 1e-3f);

    // Beyond 360: a relative full turn, halfway at half time.
    DORotate(*t, {0, 360, 0}, 1.0f, RotateMode::FastBeyond360).SetRelative().SetEase(Ease::Linear);
    Step(2, kQuarter);
    EXPECT_NEAR(math::Angle(t->rotation(), math::Euler(0, 270, 0)), 0.0f, 1e-3f);
    Step(2, kQuarter);
    EXPECT_NEAR(math::Angle(t->rotation(), math::Euler(0, 90, 0)), 0.0f, 1e-3f);

    // Look at a point read from where the transform is when the tween starts.
    t->setRotation(math::Identity());
    DOLookAt(*t, {0, 2, 3}, 0.5f).SetDelay(0.5f);
    Step(1, kQuarter);
    // From here the point lies straight along +z, where the transform already faces, so it does
    // not turn. Seen from the old position (5, 2, 3) the point lay along -x, and forward.z would
    // have dropped below 1.
    t->setPosition({0, 2, 0});
    Step(2, kQuarter);
    const Vector3 forward = t->forward();
    EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
    DOLocalMoveY(*t, 1.0f, 0.25f);
    DOScale(*t, Vector3{1, 2, 3}, 0.25f);
    Step(1, kQuarter);
    EXPECT_EQ(t->localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(t->localScale(), Vector3(1, 2, 3));
}
