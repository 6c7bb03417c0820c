// The hit feedback of a drill hit and the widgets scenes wire up around it: the stone-gain label
// and its pools, damage numbers, the life bar, the full-screen flash and the particle spawner.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Pool.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Prefab.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ObjectPoolRef.h"
#include "game/core/ObjectPoolRefSetter.h"
#include "game/core/PoolReference.h"
#include "game/feedback/DamageFeedback.h"
#include "game/feedback/HitFXCanvas.h"
#include "game/feedback/LifeFeedbackController.h"
#include "game/feedback/ParticleSpawner.h"
#include "game/feedback/SimpleFeedback.h"
#include "tests/support/EngineTest.h"

using engine::Vector3;
using game::DamageFeedback;
using game::HitFXCanvas;
using game::LifeFeedbackController;
using game::ParticleSpawner;
using game::PoolReference;
using game::SimpleFeedback;

namespace {

// Must match the time one Step() advances, since the expected curve values and frame counts below
// are worked out from it.
constexpr float kDt = 1.0f / 60.0f;
// Frames are 1/60 s, so a check lands within one frame of the moment it names.
constexpr float kFrameSlack = 0.02f;

// Rounds to the nearest frame, for times that are not negative: 0.15 s gives 9 frames, 0.02 s
// gives 1 and 0.04 s gives 2. Tests that walk along a timeline step by FramesFor(later) -
// FramesFor(earlier), both measured from the start, so rounding errors do not add up from one step
// to the next.
int FramesFor(float seconds) {
    return static_cast<int>(seconds / kDt + 0.5f);
}

// An engine with a stone-gain pool wired into the scene's PoolReference, and a drilling machine
// standing away from the origin to take labels for.
class HitFeedbackTest : public testing_support::EngineTest {
  public:
    // SimpleFeedback fades the label through the CanvasGroup on the same object. A label without
    // one is reported as having no opacity group, which a later test provokes with its own bare
    // prefab.
    static std::shared_ptr<const engine::Prefab> LabelPrefab() {
        return engine::Prefab::Make("StoneGainLabel", [](engine::GameObject& root) {
            root.AddComponent<engine::CanvasGroup>();
            root.AddComponent<engine::Text>()->setText("+1");
            root.AddComponent<SimpleFeedback>();
        });
    }

    // A positive capacity also turns recycling on, so a full pool hands out the object that is
    // already out instead of refusing. Zero does not mean an empty pool: the tests that use the
    // default still get a label from it.
    engine::ObjectPool* MakeLabelPool(bool wireIntoRegistry = true, int capacity = 0) {
        engine::ObjectPool* pool = engine::ObjectPool::Create("StoneGainPool", LabelPrefab());
        pool->setCapacity(capacity);
        pool->setRecycle(capacity > 0);
        if (wireIntoRegistry) {
            // SimpleFeedback looks its pool up through the scene's PoolReference, so without this
            // wiring a label logs an error when its time is up.
            registry = engine::GameObject::Create("Pools")->AddComponent<PoolReference>();
            registry->stoneGainFeedbackPool = pool;
        }
        return pool;
    }

    engine::GameObject* MakeMachine() {
        engine::GameObject* go = engine::GameObject::Create("Machine");
        go->transform()->setPosition(Vector3(3, 0, -2));
        return go;
    }

    // What the machine does on a hit: a label from the pool 2.5 above it, as its child, animated.
    SimpleFeedback* TakeLabel(engine::ObjectPool& pool, engine::GameObject& machine) {
        engine::Transform* t = machine.transform();
        // Spawn takes a world position, so with the machine at (3, 0, -2) the label stands at (3,
        // 2.5, -2), which is 2.5 up in the machine's local space.
        engine::GameObject* label =
            pool.Spawn(t->position() + Vector3(0, 2.5f, 0), t->rotation(), machine.transform());
        EXPECT_NE(label, nullptr);
        // ASSERT macros cannot be used in a function that returns a value, so a failed spawn is
        // recorded above and passed on as null; callers that go on to use the label assert on it.
        if (label == nullptr) return nullptr;
        SimpleFeedback* feedback = label->GetComponent<SimpleFeedback>();
        feedback->Animate();
        return feedback;
    }

    // Reads the CanvasGroup on the component's own object and needs one to be there, so it cannot
    // be used on the bare label.
    static float Alpha(const engine::Component& c) { return c.GetComponent<engine::CanvasGroup>()->alpha(); }

    // Owned by the scene, not by the fixture. It stays null until MakeLabelPool wires a pool, so
    // tests that add their own PoolReference cannot reach it here.
    PoolReference* registry = nullptr;
};

// ---- Stone-gain label

TEST_F(HitFeedbackTest, StoneGainLabelBouncesRisesFadesAndReturnsToItsPool) {
    engine::ObjectPool* pool = MakeLabelPool();
    engine::GameObject* machine = MakeMachine();
    SimpleFeedback* label = TakeLabel(*pool, *machine);
    ASSERT_NE(label, nullptr);
    engine::Transform* t = label->transform();
    const float startY = t->localPosition().y;
    EXPECT_NEAR(startY, 2.5f, 1e-4f);
    EXPECT_FLOAT_EQ(Alpha(*label), 1.0f);

    // The bounce squashes sideways and stretches up, and is over after 0.15 s.
    float tallest = 1, narrowest = 1;
    // The frame on which the bounce peaks is not fixed by the test, so the extremes are collected
    // over all nine frames and judged afterwards.
    for (int i = 0; i < FramesFor(SimpleFeedback::kBounceSeconds); ++i) {
        Step();
        tallest = std::max(tallest, t->localScale().y);
        narrowest = std::min(narrowest, t->localScale().x);
    }
    EXPECT_GT(tallest, 1.05f);
    EXPECT_LT(narrowest, 0.97f);
    // Two frames past the nominal end leave room for rounding before the scale is expected to have
    // settled at 1.
    Step(2);
    EXPECT_NEAR(t->localScale().y, 1.0f, 1e-4f);
    EXPECT_NEAR(t->localScale().x, 1.0f, 1e-4f);

    // Fully opaque through the fade's delay; the rise follows its out-expo curve.
    const float beforeFade = SimpleFeedback::kFadeDelaySeconds - kFrameSlack;
    // The nine bounce frames and the two settling frames are taken off, so the clock stands at
    // FramesFor(beforeFade) counted from Animate().
    Step(FramesFor(beforeFade) - FramesFor(SimpleFeedback::kBounceSeconds) - 2);
    EXPECT_FLOAT_EQ(Alpha(*label), 1.0f);
    const float riseProgress =
        engine::Evaluate(engine::Ease::OutExpo, beforeFade / SimpleFeedback::kRiseSeconds);
    EXPECT_NEAR(t->localPosition().y, startY + SimpleFeedback::kRiseHeight * riseProgress, 0.01f);

    // Halfway through the fade (default easing, out-quad).
    const float halfway = SimpleFeedback::kFadeDelaySeconds + SimpleFeedback::kFadeSeconds / 2;
    Step(FramesFor(halfway) - FramesFor(beforeFade));
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, so the opacity should be close to 0.25 and
    // not 0.5. The tolerance covers the rounding to whole frames.
    EXPECT_NEAR(Alpha(*label), 1.0f - engine::Evaluate(engine::Ease::OutQuad, 0.5f), 0.03f);
    EXPECT_TRUE(pool->IsSpawned(label->gameObject()));

    // Still out just before the fade ends, back in the pool just after.
    Step(FramesFor(SimpleFeedback::kLifeSeconds - kFrameSlack) - FramesFor(halfway));
    EXPECT_TRUE(pool->IsSpawned(label->gameObject()));
    EXPECT_GT(Alpha(*label), 0.0f);
    // With a life of 0.8 s the end falls on frame 48. The checks above ran on frame 47, and these
    // two frames lead to frame 49.
    Step(FramesFor(2 * kFrameSlack));
    EXPECT_FALSE(pool->IsSpawned(label->gameObject()));
    EXPECT_EQ(pool->spawnedCount(), 0);
    // The label is kept for reuse, not destroyed. It must leave the machine and go under the pool,
    // or it would die with the machine, and no tween may stay behind to move it for its next user.
    EXPECT_EQ(pool->despawnedCount(), 1);
    EXPECT_FALSE(label->gameObject()->activeSelf());
    EXPECT_EQ(label->transform()->parent(), pool->transform());
    EXPECT_FALSE(engine::Tweens::IsTweening(label->transform()));
}

struct RetakeCase {
    const char* name;
    // How the label is taken again mid-fade; returns the label that now plays.
    SimpleFeedback* (*retake)(HitFeedbackTest& test, engine::ObjectPool& pool, engine::GameObject& machine,
                              SimpleFeedback& label);
    // GoogleTest calls PrintTo when it describes a parameter, so a failure shows the case name and
    // not the bytes of a function pointer.
    friend void PrintTo(const RetakeCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds parameters to a fixture that is already a GoogleTest test. TestWithParam
// would bring in a second testing::Test base.
class StoneGainRetake : public HitFeedbackTest, public ::testing::WithParamInterface<RetakeCase> {};

// Three ways to restart the same label: without the pool, by recycling it while it is out, and by
// a proper return followed by a new take. The lambdas capture nothing, which lets them convert to
// the plain function pointer in RetakeCase, and they reach TakeLabel because the fixture keeps it
// public.
const RetakeCase kRetakes[] = {
    {"AnimatedAgainWhileOut",
     [](HitFeedbackTest&, engine::ObjectPool&, engine::GameObject&, SimpleFeedback& label) {
         label.Animate();
         return &label;
     }},
    {"RecycledByAFullPool", [](HitFeedbackTest& test, engine::ObjectPool& pool, engine::GameObject& machine,
                               SimpleFeedback&) { return test.TakeLabel(pool, machine); }},
    {"ReturnedThenTakenAgain",
     [](HitFeedbackTest& test, engine::ObjectPool& pool, engine::GameObject& machine, SimpleFeedback& label) {
         pool.Despawn(label.gameObject());
         return test.TakeLabel(pool, machine);
     }},
};

TEST_P(StoneGainRetake, TakenAgainMidFadeRestartsCleanlyAndReturnsOnce) {
    engine::LogCapture log;
    // A pool of one that recycles, so taking a label while the only one is out hands it out again.
    engine::ObjectPool* pool = MakeLabelPool(true, 1);
    engine::GameObject* machine = MakeMachine();
    SimpleFeedback* first = TakeLabel(*pool, *machine);
    ASSERT_NE(first, nullptr);

    const float midFade = SimpleFeedback::kFadeDelaySeconds + SimpleFeedback::kFadeSeconds / 2;
    Step(FramesFor(midFade));
    // Makes sure the first fade is really under way; otherwise the full opacity checked after the
    // retake would prove nothing.
    ASSERT_LT(Alpha(*first), 0.9f);

    SimpleFeedback* again = GetParam().retake(*this, *pool, *machine, *first);
    ASSERT_EQ(again, first) << "the pool holds a single label";
    engine::Transform* t = again->transform();
    // No frame has passed since the retake, so opacity and scale must be reset by the call itself
    // and not by the first update of the new tweens.
    EXPECT_FLOAT_EQ(Alpha(*again), 1.0f);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.0f);
    // Read from the label and not assumed to be 2.5, because a label animated again in place may
    // start from a height it had already climbed to. The rise is then measured from this value in
    // each of the three cases.
    const float restartY = t->localPosition().y;

    // The bounce plays again from scale 1.
    float tallest = 1;
    for (int i = 0; i < FramesFor(SimpleFeedback::kBounceSeconds); ++i) {
        Step();
        tallest = std::max(tallest, t->localScale().y);
    }
    EXPECT_GT(tallest, 1.05f);

    // Past the moment the first fade would have ended: the label is still out and fully opaque.
    Step(FramesFor(SimpleFeedback::kLifeSeconds - midFade + 0.05f) -
         FramesFor(SimpleFeedback::kBounceSeconds));
    // Counted from the retake, the first fade had kLifeSeconds - midFade left to run, and this
    // moment is 0.05 s beyond that. A leftover tween would by now have dimmed the label or sent it
    // back.
    const float sinceRestart = SimpleFeedback::kLifeSeconds - midFade + 0.05f;
    EXPECT_TRUE(pool->IsSpawned(again->gameObject()));
    EXPECT_FLOAT_EQ(Alpha(*again), 1.0f);
    EXPECT_NEAR(
        t->localPosition().y,
        restartY + SimpleFeedback::kRiseHeight *
                       engine::Evaluate(engine::Ease::OutExpo, sinceRestart / SimpleFeedback::kRiseSeconds),
        0.01f);

    // Back once, 0.8 s after the second take, and nothing tries to send it back again.
    Step(FramesFor(SimpleFeedback::kLifeSeconds + kFrameSlack) - FramesFor(sinceRestart));
    EXPECT_FALSE(pool->IsSpawned(again->gameObject()));
    EXPECT_EQ(pool->spawnedCount(), 0);
    // Still one object in total, so the retake reused the label and did not make a second one.
    EXPECT_EQ(pool->totalCount(), 1);
    Step(FramesFor(1.0f));
    // GoogleTest evaluates the streamed message only when the check fails. The log then holds at
    // least the warning, so back() has an entry to read.
    EXPECT_FALSE(log.Contains("[WARNING]")) << log.entries().back().message;
    EXPECT_FALSE(log.Contains("[ERROR]"));
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(HitFeedback, StoneGainRetake, ::testing::ValuesIn(kRetakes),
                         [](const auto& info) { return std::string(info.param.name); });

// The pool takes the label back at 0.3 s, well before its own 0.8 s are up. The extra second runs
// past that moment, so a return left pending by the old fade would have had its chance to fire.
TEST_F(HitFeedbackTest, LabelTakenBackEarlyIsNotSentBackAgainByItsOldFade) {
    engine::LogCapture log;
    engine::ObjectPool* pool = MakeLabelPool();
    engine::GameObject* machine = MakeMachine();
    SimpleFeedback* label = TakeLabel(*pool, *machine);
    Step(FramesFor(0.3f));
    pool->DespawnAll();
    Step(FramesFor(1.0f));
    EXPECT_EQ(pool->despawnedCount(), 1);
    EXPECT_FALSE(label->gameObject()->activeSelf());
    EXPECT_FALSE(log.Contains("[WARNING]"));
}

// The label is a child of the machine and is destroyed with it at 0.6 s, before its return is due.
// The pool must then forget it, hence a total of 0, and the running animation must end quietly
// although its target is gone.
TEST_F(HitFeedbackTest, LabelGoesWithItsMachineWithoutTouchingThePool) {
    engine::LogCapture log;
    engine::ObjectPool* pool = MakeLabelPool();
    engine::GameObject* machine = MakeMachine();
    TakeLabel(*pool, *machine);
    Step(FramesFor(0.6f));
    engine::Destroy(machine);
    Step(FramesFor(1.0f));
    EXPECT_EQ(pool->totalCount(), 0);
    EXPECT_FALSE(log.Contains("[WARNING]"));
    EXPECT_FALSE(log.Contains("[ERROR]"));
}

// Switching the machine off also makes its child label inactive in the scene. The countdown must
// go on regardless, or the label would stay stuck under the machine; at 1.1 s it has to be back
// under the pool.
TEST_F(HitFeedbackTest, LabelOnAMachineSwitchedOffStillGoesBackOnTime) {
    engine::ObjectPool* pool = MakeLabelPool();
    engine::GameObject* machine = MakeMachine();
    SimpleFeedback* label = TakeLabel(*pool, *machine);
    Step(FramesFor(0.3f));
    machine->SetActive(false);
    Step(FramesFor(SimpleFeedback::kLifeSeconds));
    EXPECT_FALSE(pool->IsSpawned(label->gameObject()));
    EXPECT_EQ(label->transform()->parent(), pool->transform());
}

// ---- Missing pools

struct MissingPoolCase {
    const char* name;
    bool registry;     // a PoolReference in the scene
    bool labelPooled;  // the label came from some pool
    // Text looked for in the captured log, both when the test asks for the pool itself and when
    // the label wants to go back.
    const char* reported;
    friend void PrintTo(const MissingPoolCase& c, std::ostream* os) { *os << c.name; }
};

class MissingPool : public HitFeedbackTest, public ::testing::WithParamInterface<MissingPoolCase> {};

const MissingPoolCase kMissing[] = {
    {"NoRegistryInTheScene", false, true, "Singleton of type : PoolReference not found on scene"},
    {"RegistryWithoutTheLabelPool", true, true, "[ERROR] PoolReference has no stoneGainFeedbackPool"},
    {"UnpooledLabelAndNoRegistry", false, false, "Singleton of type : PoolReference not found on scene"},
};

TEST_P(MissingPool, IsReportedAndTheLabelIsNotLost) {
    const MissingPoolCase& c = GetParam();
    engine::LogCapture log;
    // The registry exists but its pool fields are left unset, which has to be reported differently
    // from having no registry at all.
    if (c.registry) engine::GameObject::Create("Pools")->AddComponent<PoolReference>();
    // This pool is not entered in the registry, so a label can find its way back to it only
    // through having been spawned from it.
    engine::ObjectPool* own = engine::ObjectPool::Create("SomePool", LabelPrefab());
    engine::GameObject* machine = MakeMachine();
    SimpleFeedback* label = nullptr;
    if (c.labelPooled) {
        label = TakeLabel(*own, *machine);
    } else {
        label = engine::Instantiate(*LabelPrefab(), machine->transform())->GetComponent<SimpleFeedback>();
        label->Animate();
    }
    ASSERT_NE(label, nullptr);

    EXPECT_EQ(PoolReference::StoneGainFeedbackPool(), nullptr);
    EXPECT_TRUE(log.Contains(c.reported));
    // The direct request above has already logged the same message. Clearing the log shows that
    // the label's own return, a life later, reports it again.
    log.Clear();
    Step(FramesFor(SimpleFeedback::kLifeSeconds + 0.1f));
    EXPECT_TRUE(log.Contains(c.reported));
    EXPECT_TRUE(log.Contains("[ERROR] SimpleFeedback: no stone-gain pool"));
    // A pooled label still goes back where it came from; an unpooled one is simply left faded.
    if (c.labelPooled) {
        EXPECT_EQ(own->spawnedCount(), 0);
        EXPECT_EQ(own->despawnedCount(), 1);
    } else {
        EXPECT_TRUE(label->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(Alpha(*label), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(HitFeedback, MissingPool, ::testing::ValuesIn(kMissing),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HitFeedbackTest, RegistryHandsOutItsPools) {
    engine::ObjectPool* labels = MakeLabelPool();
    engine::ObjectPool* cash = engine::ObjectPool::Create("CashPool", LabelPrefab());
    registry->cashPool = cash;
    EXPECT_EQ(PoolReference::Instance(), registry);
    EXPECT_EQ(PoolReference::StoneGainFeedbackPool(), labels);
    EXPECT_EQ(PoolReference::CashPool(), cash);
    // The cash field was set, and its pool is then destroyed. Once the Step has passed, the
    // registry must treat the dead pool like one that was never set: null and an error, not a
    // stale pointer.
    engine::Destroy(cash->gameObject());
    Step();
    // Capturing starts only now, so the error found below can come only from the request that
    // follows.
    engine::LogCapture log;
    EXPECT_EQ(PoolReference::CashPool(), nullptr);
    EXPECT_TRUE(log.Contains("[ERROR] PoolReference has no cashPool"));
}

// Without a CanvasGroup there is no opacity to tween, so the return must not depend on the fade.
// The report comes from Animate() itself, before any frame has passed, and the label still goes
// back at the usual time.
TEST_F(HitFeedbackTest, LabelWithoutAnOpacityGroupStillGoesBackOnTime) {
    engine::LogCapture log;
    auto bare = engine::Prefab::Make("BareLabel",
                                     [](engine::GameObject& root) { root.AddComponent<SimpleFeedback>(); });
    engine::ObjectPool* pool = engine::ObjectPool::Create("BarePool", bare);
    engine::GameObject::Create("Pools")->AddComponent<PoolReference>()->stoneGainFeedbackPool = pool;
    engine::GameObject* machine = MakeMachine();
    SimpleFeedback* label = TakeLabel(*pool, *machine);
    EXPECT_TRUE(log.Contains("has no opacity group"));
    Step(FramesFor(SimpleFeedback::kLifeSeconds - kFrameSlack));
    EXPECT_TRUE(pool->IsSpawned(label->gameObject()));
    Step(FramesFor(2 * kFrameSlack));
    EXPECT_FALSE(pool->IsSpawned(label->gameObject()));
}

// ---- Damage numbers

class DamageNumbers : public HitFeedbackTest {
  protected:
    // This pool is not wired into any PoolReference: a damage number returns to the pool that
    // spawned it, unlike the stone-gain label, which asks the registry first.
    DamageNumbers() {
        pool = engine::ObjectPool::Create("DamagePool",
                                          engine::Prefab::Make("DamageNumber", [](engine::GameObject& root) {
                                              root.AddComponent<engine::CanvasGroup>();
                                              root.AddComponent<engine::Text>();
                                              root.AddComponent<DamageFeedback>();
                                          }));
        point = engine::GameObject::Create("DamagePoint")->transform();
        point->setPosition(Vector3(1, 2, 3));
    }
    // Takes a number out of the pool without showing it. The test must still call
    // DamageFeedback::Spawn(value), which sets the text and starts the animation; pool->Spawn only
    // places the object under the point.
    DamageFeedback* Take() {
        engine::GameObject* go = pool->Spawn(point->position(), point->rotation(), point);
        return go != nullptr ? go->GetComponent<DamageFeedback>() : nullptr;
    }
    static std::string TextOf(const DamageFeedback& number) {
        return number.GetComponent<engine::Text>()->text();
    }

    engine::ObjectPool* pool = nullptr;
    engine::Transform* point = nullptr;
};

TEST_F(DamageNumbers, ShowWholeValuesAsIntegersAndOthersAsTheirShortestText) {
    struct Case {
        float value;
        const char* text;
    };
    // Whole values print all their digits as long as they fit a 32-bit integer, as 1.25e9 does.
    // 1e10 is whole too but lies beyond that range and is expected in exponent form. Negative zero
    // must lose its sign.
    const Case cases[] = {{3, "3"},    {2.5f, "2.5"},      {0.1f, "0.1"},           {0, "0"},
                          {-2, "-2"},  {100000, "100000"}, {1.25e9f, "1250000000"}, {1e10f, "1e+10"},
                          {-0.0f, "0"}};
    DamageFeedback* number = Take();
    ASSERT_NE(number, nullptr);
    // One number object shows all the values in turn, so each Spawn must replace the text at once,
    // without waiting for a frame.
    for (const Case& c : cases) {
        number->Spawn(c.value);
        EXPECT_EQ(TextOf(*number), c.text) << c.value;
    }
}

TEST_F(DamageNumbers, PunchRiseFadeThenBackToThePool) {
    DamageFeedback* number = Take();
    ASSERT_NE(number, nullptr);
    engine::Transform* t = number->transform();
    // Wherever it was left, it starts at its point.
    t->setLocalPosition(Vector3(5, 5, 5));
    number->Spawn(4);
    EXPECT_EQ(t->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(Alpha(*number), 1.0f);

    float biggest = 1;
    for (int i = 0; i < FramesFor(DamageFeedback::kPunchSeconds); ++i) {
        Step();
        biggest = std::max(biggest, t->localScale().x);
        // A uniform punch keeps the number's proportions.
        EXPECT_NEAR(t->localScale().x, t->localScale().y, 1e-5f);
    }
    EXPECT_GT(biggest, 1.5f);
    Step(2);
    EXPECT_NEAR(t->localScale().x, 1.0f, 1e-4f);

    const float beforeFade = DamageFeedback::kFadeDelaySeconds - kFrameSlack;
    // As with the label, the punch frames and the two extra ones are subtracted to land on
    // FramesFor(beforeFade) from the start. The rise begins at local height 0, so no starting
    // height is added below.
    Step(FramesFor(beforeFade) - FramesFor(DamageFeedback::kPunchSeconds) - 2);
    EXPECT_FLOAT_EQ(Alpha(*number), 1.0f);
    EXPECT_NEAR(t->localPosition().y,
                DamageFeedback::kRiseHeight *
                    engine::Evaluate(engine::Ease::OutExpo, beforeFade / DamageFeedback::kRiseSeconds),
                0.01f);
    const float end = DamageFeedback::kFadeDelaySeconds + DamageFeedback::kFadeSeconds;
    Step(FramesFor(end - kFrameSlack) - FramesFor(beforeFade));
    EXPECT_TRUE(pool->IsSpawned(number->gameObject()));
    EXPECT_LT(Alpha(*number), 0.2f);
    Step(FramesFor(2 * kFrameSlack));
    EXPECT_FALSE(pool->IsSpawned(number->gameObject()));
    EXPECT_EQ(pool->despawnedCount(), 1);
}

// The restart comes at 0.65 s, so the first run would have ended 0.15 s later. At 0.4 s after the
// restart the number must still be out and opaque, and at 0.9 s it must be back. The last second
// gives a second return time to show up as a warning.
TEST_F(DamageNumbers, ShownAgainMidFadeRestartsAndReturnsOnce) {
    engine::LogCapture log;
    DamageFeedback* number = Take();
    number->Spawn(1);
    Step(FramesFor(0.65f));
    ASSERT_LT(Alpha(*number), 0.9f);
    number->Spawn(2);
    EXPECT_FLOAT_EQ(Alpha(*number), 1.0f);
    EXPECT_EQ(number->transform()->localPosition(), Vector3(0, 0, 0));
    Step(FramesFor(0.4f));
    EXPECT_TRUE(pool->IsSpawned(number->gameObject()));
    EXPECT_FLOAT_EQ(Alpha(*number), 1.0f);
    Step(FramesFor(0.5f));
    EXPECT_FALSE(pool->IsSpawned(number->gameObject()));
    Step(FramesFor(1.0f));
    EXPECT_FALSE(log.Contains("[WARNING]"));
}

// A number with no owning pool has nowhere to go, so it stays active at opacity 0. That is not
// logged as an error, whereas an unpooled stone-gain label does report one.
TEST_F(DamageNumbers, NumberMadeWithoutAPoolIsLeftFaded) {
    engine::LogCapture log;
    engine::GameObject* go = engine::GameObject::Create("Loose");
    go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<engine::Text>();
    DamageFeedback* number = go->AddComponent<DamageFeedback>();
    number->Spawn(7);
    Step(FramesFor(1.0f));
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(*number), 0.0f);
    EXPECT_FALSE(log.Contains("[ERROR]"));
}

// ---- Life bar

class LifeBar : public HitFeedbackTest {
  protected:
    LifeBar() {
        damagePool = engine::ObjectPool::Create(
            "DamagePool", engine::Prefab::Make("DamageNumber", [](engine::GameObject& root) {
                root.AddComponent<engine::CanvasGroup>();
                root.AddComponent<engine::Text>();
                root.AddComponent<DamageFeedback>();
            }));
        {
            // The scene's setter points the asset at the pool when the pool's object is created.
            engine::Engine::BuildScope build;
            // poolRef is assigned after AddComponent, so the build scope must still be open here
            // for the setter to find it when it starts. The scope closes before the bar is built,
            // and by then the asset names the pool.
            damagePool->gameObject()->AddComponent<game::ObjectPoolRefSetter>()->poolRef = poolRef;
        }

        // This scope lasts to the end of the constructor. The bar's fields are filled in after
        // AddComponent, yet it must see them when it starts: the first test expects it hidden and
        // its fill green without any call to Init.
        engine::Engine::BuildScope build;
        engine::GameObject* root = engine::GameObject::Create("LifeBar");
        group = root->AddComponent<engine::CanvasGroup>();
        fill = MakeBarRect("Fill", root);
        fillImage = fill->gameObject()->AddComponent<engine::Image>();
        trailing = MakeBarRect("DelayedFill", root);
        label = engine::GameObject::Create("LifeText", root->transform())->AddComponent<engine::Text>();
        point = engine::GameObject::Create("DamagePoint", root->transform())->transform();
        point->setPosition(Vector3(0, 3, 0));

        bar = root->AddComponent<LifeFeedbackController>();
        bar->damageFeedbackPoolRef = poolRef;
        bar->damageFeedbackPoint = point;
        bar->fillImageRect = fill;
        bar->fillImage = fillImage;
        bar->delayedFillImageRect = trailing;
        bar->canvasGroup = group;
        bar->lifeText = label;
        bar->lifeBarColor = kGreen;
        bar->blinkColor = kWhite;
    }

    // Anchors from (0, 0) to (1, 1) make the rectangle cover its parent, so anchorMax().x reads
    // directly as the share of life shown: 1 is full and 0.7 is 7 of 10.
    static engine::RectTransform* MakeBarRect(const char* name, engine::GameObject* parent) {
        engine::RectTransform* rect =
            engine::RectTransform::Require(*engine::GameObject::Create(name, parent->transform()));
        rect->setAnchorMin(engine::Vector2(0, 0));
        rect->setAnchorMax(engine::Vector2(1, 1));
        return rect;
    }

    // Lists the numbers now hanging under the damage point, in child order. A number that returns
    // to its pool moves out from under the point, so it drops off this list without any
    // bookkeeping here.
    std::vector<DamageFeedback*> Numbers() const {
        std::vector<DamageFeedback*> found;
        for (const auto& child : point->gameObject()->children()) {
            if (auto* n = child->GetComponent<DamageFeedback>()) found.push_back(n);
        }
        return found;
    }
    std::vector<std::string> NumberTexts() const {
        std::vector<std::string> texts;
        for (DamageFeedback* n : Numbers())
            texts.push_back(n->GetComponent<engine::Text>()->text());
        return texts;
    }

    static constexpr engine::Color kGreen{0, 1, 0, 1};
    static constexpr engine::Color kWhite{1, 1, 1, 1};

    // Shared by the setter, the bar and the fixture, so what the setter writes is what the bar
    // reads. The default initializer runs before the constructor body, which already needs the
    // object.
    std::shared_ptr<game::ObjectPoolRef> poolRef = std::make_shared<game::ObjectPoolRef>();
    engine::ObjectPool* damagePool = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::RectTransform* fill = nullptr;
    engine::Image* fillImage = nullptr;
    engine::RectTransform* trailing = nullptr;
    engine::Text* label = nullptr;
    engine::Transform* point = nullptr;
    LifeFeedbackController* bar = nullptr;
};

TEST_F(LifeBar, CreatedHiddenWithTheFillInTheBarColour) {
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(fillImage->color(), kGreen);
    EXPECT_EQ(poolRef->pool.get(), damagePool);
}

TEST_F(LifeBar, InitShowsAndRemembersTheLife) {
    // Painted white first, so the green checked below can only come from Init.
    fillImage->setColor(kWhite);
    bar->Init(12);
    EXPECT_EQ(label->text(), "12");
    EXPECT_FLOAT_EQ(bar->lastCurrentLife(), 12.0f);
    EXPECT_EQ(fillImage->color(), kGreen);
    EXPECT_TRUE(Numbers().empty());
}

TEST_F(LifeBar, AHitSlidesTheFillBlinksTrailsAndShowsTheDamage) {
    bar->Init(10);
    // The arguments are the share of the bar, the life itself and whether to show a damage number.
    // Colour, text and number change within the call, so they are checked before any Step; only
    // the slides take time.
    bar->SetLife(0.7f, 7, true);
    EXPECT_EQ(fillImage->color(), kWhite);
    EXPECT_EQ(label->text(), "7");
    EXPECT_EQ(NumberTexts(), std::vector<std::string>{"3"});
    EXPECT_EQ(damagePool->spawnedCount(), 1);

    // 0.3 of the bar at 5 per second takes 0.06 s.
    const float slideSeconds = (1.0f - 0.7f) / bar->decrementSpeed;
    // Half the slide is 0.03 s, or 2 frames. At 5 per second each frame takes off about 0.083,
    // which leaves the fill near 0.83, between the two limits below.
    Step(FramesFor(slideSeconds / 2));
    EXPECT_LT(fill->anchorMax().x, 1.0f);
    EXPECT_GT(fill->anchorMax().x, 0.7f);
    EXPECT_FLOAT_EQ(trailing->anchorMax().x, 1.0f);
    Step(FramesFor(slideSeconds));
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.7f);
    // Only the horizontal anchor may move; the bar keeps its full height.
    EXPECT_FLOAT_EQ(fill->anchorMax().y, 1.0f);

    // The blink is back to the bar colour after blinkDuration.
    Step(FramesFor(bar->blinkDuration / 2) - FramesFor(slideSeconds / 2) - FramesFor(slideSeconds));
    EXPECT_NE(fillImage->color(), kWhite);
    EXPECT_NE(fillImage->color(), kGreen);
    Step(FramesFor(bar->blinkDuration / 2 + kFrameSlack));
    EXPECT_EQ(fillImage->color(), kGreen);

    // The trailing fill waits delayedFillDelay, then slides at the same speed.
    Step(FramesFor(bar->delayedFillDelay - kFrameSlack) - FramesFor(bar->blinkDuration + kFrameSlack));
    EXPECT_FLOAT_EQ(trailing->anchorMax().x, 1.0f);
    // The clock stood one slack before the delay's end, so this step reaches 0.08 s past it,
    // enough for the 0.06 s slide to finish.
    Step(FramesFor(slideSeconds + 2 * kFrameSlack));
    EXPECT_FLOAT_EQ(trailing->anchorMax().x, 0.7f);
}

TEST_F(LifeBar, DamageNumbersShowTheChangeFromTheRememberedLife) {
    struct Hit {
        float life;
        bool withFeedback;
        const char* shown;  // null: no number
    };
    const Hit hits[] = {
        {7, true, "3"},       // 10 -> 7
        {7.5f, true, "0.5"},  // a heal shows its size too
        {6, false, nullptr},  // no number, but 6 is remembered
        {2, true, "4"},       // from 6, not from 7.5
        {2, true, "0"},
    };
    // No frame is stepped in this test, so none of the numbers expires and the list keeps growing
    // by one text per shown hit. The last entry, with no change of life, still shows a 0.
    bar->Init(10);
    std::vector<std::string> expected;
    for (const Hit& hit : hits) {
        bar->SetLife(hit.life / 10, hit.life, hit.withFeedback);
        if (hit.shown != nullptr) expected.push_back(hit.shown);
        EXPECT_EQ(NumberTexts(), expected) << "after life " << hit.life;
        EXPECT_FLOAT_EQ(bar->lastCurrentLife(), hit.life);
    }
}

TEST_F(LifeBar, ALaterHitReplacesTheRunningSlides) {
    bar->Init(10);
    bar->SetLife(0.2f, 2, false);
    // Two frames leave the fill on its way down and the trailing fill still waiting. If the slides
    // of the first hit were not dropped, either of them could still pull its bar to 0.2 after the
    // second hit.
    Step(2);
    bar->SetLife(0.9f, 9, false);
    Step(FramesFor(1.5f));
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.9f);
    EXPECT_FLOAT_EQ(trailing->anchorMax().x, 0.9f);
    EXPECT_EQ(fillImage->color(), kGreen);
}

TEST_F(LifeBar, ShowFadesInAndHideFadesOutThenTakesTheNumbersBack) {
    engine::LogCapture log;
    bar->Show();
    Step(FramesFor(LifeFeedbackController::kFadeSeconds / 2));
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    Step(FramesFor(LifeFeedbackController::kFadeSeconds / 2 + kFrameSlack));
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);

    bar->Init(10);
    bar->SetLife(0.8f, 8, true);
    bar->SetLife(0.5f, 5, true);
    ASSERT_EQ(Numbers().size(), 2u);
    const float delay = 0.1f;
    bar->Hide(delay);
    // This is 0.09 s, or 5 frames, while the delay ends on frame 6, so the fade has not begun and
    // the numbers must still be there.
    Step(FramesFor(delay - kFrameSlack / 2));
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(Numbers().size(), 2u);
    // The numbers would go back on their own only at 0.8 s; the hidden bar takes them now.
    Step(FramesFor(LifeFeedbackController::kFadeSeconds + kFrameSlack));
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_TRUE(Numbers().empty());
    EXPECT_EQ(damagePool->spawnedCount(), 0);
    EXPECT_EQ(damagePool->despawnedCount(), 2);
    // Runs past the time at which the numbers would have returned by themselves. They are already
    // back, so their old animations must not return them again.
    Step(FramesFor(1.0f));
    EXPECT_FALSE(log.Contains("[WARNING]"));
}

// The hide would have started 0.3 s after the second Show. The following second covers both that
// moment and the fade, so a bar still at full opacity means the pending hide was dropped.
TEST_F(LifeBar, ShowingAgainCancelsAPendingHide) {
    bar->Show();
    Step(FramesFor(0.3f));
    bar->Hide(0.5f);
    Step(FramesFor(0.2f));
    bar->Show();
    Step(FramesFor(1.0f));
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

struct MissingDamageCase {
    const char* name;
    // Applied to a fully wired bar before its first hit, so each case takes away exactly one
    // thing.
    void (*breakIt)(LifeFeedbackController& bar);
    const char* reported;
    friend void PrintTo(const MissingDamageCase& c, std::ostream* os) { *os << c.name; }
};

class LifeBarMissing : public LifeBar, public ::testing::WithParamInterface<MissingDamageCase> {};

// The first case drops only the bar's own share of the asset, which the fixture still holds. The
// second keeps the asset but empties the pool it names. Each is expected to give its own message.
const MissingDamageCase kMissingDamage[] = {
    {"NoPoolAsset", [](LifeFeedbackController& bar) { bar.damageFeedbackPoolRef.reset(); },
     "has no damage pool reference"},
    {"AssetNamingNoPool", [](LifeFeedbackController& bar) { bar.damageFeedbackPoolRef->pool.reset(); },
     "its damage pool reference names no pool"},
    {"NoDamagePoint", [](LifeFeedbackController& bar) { bar.damageFeedbackPoint.reset(); },
     "has no damage feedback point"},
};

TEST_P(LifeBarMissing, IsReportedAndTheBarStillUpdates) {
    engine::LogCapture log;
    GetParam().breakIt(*bar);
    bar->Init(10);
    bar->SetLife(0.4f, 4, true);
    EXPECT_TRUE(log.Contains(GetParam().reported));
    // The message names both the component and the object it sits on, which tells one bar from
    // another in a scene with several.
    EXPECT_TRUE(log.Contains("[ERROR] LifeFeedbackController on LifeBar"));
    EXPECT_EQ(label->text(), "4");
    EXPECT_FLOAT_EQ(bar->lastCurrentLife(), 4.0f);
    EXPECT_EQ(damagePool->spawnedCount(), 0);
    // Hiding normally ends by taking the damage numbers back. With the pool or the point missing
    // there is nothing to collect, and the fade must still run to the end.
    bar->Hide(0);
    Step(FramesFor(1.0f));
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.4f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(HitFeedback, LifeBarMissing, ::testing::ValuesIn(kMissingDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Full-screen flash

class ScreenFlash : public HitFeedbackTest {
  protected:
    // The image is wired by hand but the CanvasGroup is not: the flash has to pick it up from its
    // own object, so it is added before HitFXCanvas.
    ScreenFlash() {
        engine::GameObject* go = engine::GameObject::Create("HitFX");
        image = go->AddComponent<engine::Image>();
        group = go->AddComponent<engine::CanvasGroup>();
        flash = go->AddComponent<HitFXCanvas>();
        flash->blurIMG = image;
    }
    engine::Image* image = nullptr;
    engine::CanvasGroup* group = nullptr;
    HitFXCanvas* flash = nullptr;
};

TEST_F(ScreenFlash, HiddenAtCreationAndFoundAsTheSingleton) {
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(flash->canvasGroup.get(), group);
    EXPECT_EQ(HitFXCanvas::Instance(), flash);
}

TEST_F(ScreenFlash, OpacityFollowsTheCurveThenDropsToNothing) {
    const float time = 0.4f;
    const engine::Color red(1, 0, 0, 0.8f);
    flash->TemporaryHit(red, time);
    // The colour is applied at once, with its own alpha of 0.8 left as given. The flash itself is
    // driven through the group's opacity, which starts from 0.
    EXPECT_EQ(image->color(), red);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);

    float peak = 0;
    // At 0.4 s the flash lasts 24 frames. The loop stops after frame 23 because the opacity is
    // dropped to nothing at the end, whatever value the curve has there; the two frames after the
    // loop pass that point.
    for (int frame = 1; frame < FramesFor(time); ++frame) {
        Step();
        const float elapsed = frame * kDt;
        EXPECT_NEAR(group->alpha(), flash->curve.Evaluate(elapsed / time), 0.02f) << "at " << elapsed << " s";
        peak = std::max(peak, group->alpha());
    }
    EXPECT_GT(peak, 0.95f);
    Step(2);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(flash->isFlashing());
}

TEST_F(ScreenFlash, ASecondHitRestartsFromNothingAndTheFirstNeverClearsIt) {
    // A curve that rises to full and stays there, so a stale end of the first flash would show.
    flash->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    flash->TemporaryHit(engine::Color::White(), 0.3f);
    Step(FramesFor(0.2f));
    // On the linear curve 0.2 s of 0.3 s is about 0.67, so the first flash is clearly visible when
    // the second one cuts in.
    ASSERT_GT(group->alpha(), 0.5f);

    const engine::Color blue(0, 0, 1, 1);
    flash->TemporaryHit(blue, 0.3f);
    EXPECT_EQ(image->color(), blue);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    // Past the first flash's end: the second is still rising.
    Step(FramesFor(0.15f));
    // The second flash is 0.15 s old, so the curve gives 0.5. One frame is worth about 0.056 here,
    // which the tolerance just covers. The first flash would have ended 0.05 s ago, and its end
    // must not have cleared the opacity.
    EXPECT_NEAR(group->alpha(), 0.5f, 0.06f);
    EXPECT_TRUE(flash->isFlashing());
    Step(FramesFor(0.2f));
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

// Uses the base fixture because ScreenFlash would already have put a HitFXCanvas into the scene.
// Here Instance() has to make one with its own CanvasGroup, and the second call must return the
// same object. With no image to colour, the opacity still has to run its course.
TEST_F(HitFeedbackTest, FlashMadeOnDemandWorksWithoutAnImage) {
    HitFXCanvas* flash = HitFXCanvas::Instance();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(HitFXCanvas::Instance(), flash);
    engine::CanvasGroup* group = flash->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    flash->TemporaryHit(engine::Color::White(), 0.2f);
    Step(3);
    EXPECT_GT(group->alpha(), 0.0f);
    Step(FramesFor(0.2f));
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

// ---- Particle spawner

class Particles : public HitFeedbackTest {
  protected:
    static std::shared_ptr<const engine::Prefab> Effect(bool loop) {
        // loop is captured by value because the prefab keeps the builder and may run it after
        // Effect has returned.
        return engine::Prefab::Make(loop ? "Smoke" : "Spark", [loop](engine::GameObject& root) {
            engine::ParticleSystem* ps = root.AddComponent<engine::ParticleSystem>();
            ps->main.loop = loop;
            ps->main.duration = 0.5f;
            ps->main.startLifetime = engine::ParticleRange(0.2f, 0.4f);
        });
    }
    ParticleSpawner* MakeSpawner(std::shared_ptr<const engine::Prefab> prefab) {
        engine::GameObject* go = engine::GameObject::Create("Spawner");
        // The spawner is turned by 90 degrees, so an effect that simply inherited its parent's
        // rotation would be caught by the angle check below. A null prefab may be passed in, which
        // the missing-template test does.
        go->transform()->SetPositionAndRotation(Vector3(4, 1, 2), engine::math::Euler(0, 90, 0));
        ParticleSpawner* spawner = go->AddComponent<ParticleSpawner>();
        spawner->particlePrefab = std::move(prefab);
        return spawner;
    }
};

TEST_F(Particles, SpawnAtTheSpawnerOrAtAPointAsItsChildWithoutRotation) {
    ParticleSpawner* spawner = MakeSpawner(Effect(false));
    struct Case {
        const char* name;
        bool atPoint;
        Vector3 expected;
    };
    const Case cases[] = {{"at the spawner", false, Vector3(4, 1, 2)},
                          {"at a point", true, Vector3(-3, 0, 7)}};
    for (const Case& c : cases) {
        // The point is a world position and not an offset from the spawner, although the effect
        // becomes the spawner's child.
        engine::GameObject* effect = c.atPoint ? spawner->Spawn(c.expected) : spawner->Spawn();
        ASSERT_NE(effect, nullptr) << c.name;
        EXPECT_EQ(effect->transform()->parent(), spawner->transform()) << c.name;
        EXPECT_NEAR(glm::distance(effect->transform()->position(), c.expected), 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR(engine::math::Angle(effect->transform()->rotation(), engine::math::Identity()), 0.0f,
                    0.01f)
            << c.name;
        engine::ObjectPool* pool = engine::Pool::OwnerOf(effect);
        ASSERT_NE(pool, nullptr) << c.name;
        // The pool is keyed by the address of the prefab, so effects of the same template share
        // one pool.
        EXPECT_EQ(pool->prefabKey(), spawner->particlePrefab.get()) << c.name;
    }
}

TEST_F(Particles, OneShotEffectGoesBackWhenItsLastParticleIsDoneAndIsReused) {
    ParticleSpawner* spawner = MakeSpawner(Effect(false));
    engine::GameObject* effect = spawner->Spawn();
    ASSERT_NE(effect, nullptr);
    engine::ObjectPool* pool = engine::Pool::OwnerOf(effect);
    const float lifetime = ParticleSpawner::LifetimeOf(*effect);
    // The longest case counts: a particle born at the very end of the 0.5 s emission may live for
    // the upper limit of 0.4 s, which gives 0.9 s. Going by the lower limit of 0.2 s would cut
    // such particles off.
    EXPECT_FLOAT_EQ(lifetime, 0.5f + 0.4f);
    Step(FramesFor(lifetime - kFrameSlack));
    EXPECT_TRUE(pool->IsSpawned(effect));
    Step(FramesFor(2 * kFrameSlack));
    EXPECT_FALSE(pool->IsSpawned(effect));
    // The second request must bring back the very same object, which shows that the return made it
    // available again.
    EXPECT_EQ(spawner->Spawn(), effect);
    EXPECT_EQ(pool->totalCount(), 1);
}

TEST_F(Particles, LoopingEffectStaysOut) {
    ParticleSpawner* spawner = MakeSpawner(Effect(true));
    engine::GameObject* effect = spawner->Spawn();
    ASSERT_NE(effect, nullptr);
    // A one-shot effect with these settings would be gone after 0.9 s, so three seconds show that
    // a looping one is never given a return time.
    Step(FramesFor(3.0f));
    EXPECT_TRUE(engine::Pool::OwnerOf(effect)->IsSpawned(effect));
}

TEST_F(Particles, NoTemplateIsReported) {
    engine::LogCapture log;
    ParticleSpawner* spawner = MakeSpawner(nullptr);
    EXPECT_EQ(spawner->Spawn(), nullptr);
    EXPECT_EQ(spawner->Spawn(Vector3(1, 1, 1)), nullptr);
    // Both overloads must check the template, so two calls give two reports.
    EXPECT_EQ(log.Count("[ERROR] ParticleSpawner on Spawner has no particle template"), 2);
}

}  // namespace
