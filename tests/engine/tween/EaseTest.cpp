/*
 * Checks the easing functions, which turn progress from 0 to 1 into eased progress, and the lookup
 * of an ease by name. The hand-worked table feeds both the value test and the name test, while the
 * full list feeds the end-point test. The name test also compares the two, so an ease added to
 * only one of them fails there. The other tests check relations between forms and the two optional
 * arguments of Evaluate, which are the overshoot for Back eases, and the amplitude and period for
 * Elastic ones.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

using engine::Ease;

namespace {

// The name is both a label in failure messages and the key for the name lookup, so it must be
// spelled exactly as data files spell it.
struct EaseCase {
    const char* name;
    Ease ease;
    float t;
    float expected;
};

// Sine and cosine of 45 degrees, which the sine eases reach halfway. It must stay above kCases,
// which reads it while static objects are initialised in order of definition.
const float kHalfRoot2 = std::sqrt(2.0f) / 2.0f;

// Values worked out by hand from each ease's closed form.
const std::vector<EaseCase> kCases = {
    {"Linear", Ease::Linear, 0.3f, 0.3f},
    {"InSine", Ease::InSine, 0.5f, 1.0f - kHalfRoot2},
    {"OutSine", Ease::OutSine, 0.5f, kHalfRoot2},
    {"InOutSine", Ease::InOutSine, 0.5f, 0.5f},
    {"InOutSine", Ease::InOutSine, 0.25f, (1.0f - kHalfRoot2) / 2.0f},
    {"InQuad", Ease::InQuad, 0.5f, 0.25f},
    {"InQuad", Ease::InQuad, 0.25f, 0.0625f},
    {"OutQuad", Ease::OutQuad, 0.5f, 0.75f},
    {"OutQuad", Ease::OutQuad, 0.25f, 0.4375f},
    {"InOutQuad", Ease::InOutQuad, 0.25f, 0.125f},
    {"InOutQuad", Ease::InOutQuad, 0.75f, 0.875f},
    {"InCubic", Ease::InCubic, 0.5f, 0.125f},
    {"OutCubic", Ease::OutCubic, 0.5f, 0.875f},
    {"InOutCubic", Ease::InOutCubic, 0.25f, 0.0625f},
    {"InQuart", Ease::InQuart, 0.5f, 0.0625f},
    {"OutQuart", Ease::OutQuart, 0.5f, 0.9375f},
    {"InOutQuart", Ease::InOutQuart, 0.75f, 0.96875f},
    {"InQuint", Ease::InQuint, 0.5f, 1.0f / 32.0f},
    {"OutQuint", Ease::OutQuint, 0.5f, 31.0f / 32.0f},
    {"InOutQuint", Ease::InOutQuint, 0.5f, 0.5f},
    {"InExpo", Ease::InExpo, 0.5f, 1.0f / 32.0f},
    {"OutExpo", Ease::OutExpo, 0.5f, 31.0f / 32.0f},
    {"InOutExpo", Ease::InOutExpo, 0.25f, 1.0f / 64.0f},
    {"InCirc", Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
    {"OutCirc", Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
    {"InOutCirc", Ease::InOutCirc, 0.25f, (1.0f - std::sqrt(0.75f)) / 2.0f},
    // 2^-5 * sin(5 pi / 6) on either side of the end.
    {"InElastic", Ease::InElastic, 0.5f, -1.0f / 64.0f},
    {"OutElastic", Ease::OutElastic, 0.5f, 1.0f + 1.0f / 64.0f},
    {"InOutElastic", Ease::InOutElastic, 0.5f, 0.5f},
    // t^2 ((s + 1) t - s) with s = 1.70158.
    {"InBack", Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
    {"OutBack", Ease::OutBack, 0.5f, 1.0f - 2.70158f * 0.125f + 1.70158f * 0.25f},
    {"InOutBack", Ease::InOutBack, 0.5f, 0.5f},
    // 7.5625 (t - 1.5 / 2.75)^2 + 0.75 on the second bounce.
    {"OutBounce", Ease::OutBounce, 0.5f, 0.765625f},
    {"OutBounce", Ease::OutBounce, 0.2f, 7.5625f * 0.04f},
    {"InBounce", Ease::InBounce, 0.5f, 0.234375f},
    {"InOutBounce", Ease::InOutBounce, 0.5f, 0.5f},
};

// An enum cannot be looped over, so the list is kept by hand. A new ease belongs here and needs at
// least one row in kCases.
const std::vector<Ease> kAllEases = {
    Ease::Linear,       Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart,   Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,  Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce};

}  // namespace

// The polynomial in-out forms squeeze the in form into the first half and mirror it in the second:
// InOutQuart at 0.75 is 1 - 8 * 0.25^4 = 0.96875. InBounce is OutBounce mirrored, so at 0.5 it is
// 1 - 0.765625 = 0.234375.
TEST(Ease, KnownValuesOfTheStandardFormulas) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.t));
        EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(static_cast<int>(ease));
        // The ends are compared exactly, without a tolerance. A bare formula may miss them: 2^(10
        // (t - 1)) is 1/1024 at zero, so the ends cannot be left to it.
        EXPECT_EQ(engine::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(engine::Evaluate(ease, 1.0f), 1.0f);
        // Outside the tween the time is clamped.
        EXPECT_EQ(engine::Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(engine::Evaluate(ease, 2.0f), 1.0f);
    }
}

TEST(Ease, InAndOutFormsMirrorEachOther) {
    const std::vector<std::pair<Ease, Ease>> pairs = {
        {Ease::InSine, Ease::OutSine},   {Ease::InQuad, Ease::OutQuad},
        {Ease::InCubic, Ease::OutCubic}, {Ease::InQuart, Ease::OutQuart},
        {Ease::InQuint, Ease::OutQuint}, {Ease::InExpo, Ease::OutExpo},
        {Ease::InCirc, Ease::OutCirc},   {Ease::InElastic, Ease::OutElastic},
        {Ease::InBack, Ease::OutBack},   {Ease::InBounce, Ease::OutBounce}};
    for (const auto& [in, out] : pairs) {
        for (float t : {0.1f, 0.3f, 0.6f, 0.85f}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(in)) + " at " + std::to_string(t));
            // The out form is the in form turned by half a circle about the middle. For Quad at
            // 0.3, the in form gives 0.09 and the out form at 0.7 gives 0.91.
            EXPECT_NEAR(engine::Evaluate(in, t), 1.0f - engine::Evaluate(out, 1.0f - t), 1e-5f);
        }
    }
}

TEST(Ease, BackDipsBelowZeroAndOvershootsOne) {
    // Starting from the plain range means only values outside it move these two. InBack is lowest
    // near t = 0.42, where 0.42^2 * (2.70158 * 0.42 - 1.70158) is about -0.1, and OutBack peaks at
    // the mirrored time, near 0.58. Steps of a hundredth come close enough to both.
    float lowest = 0;
    float highest = 1;
    for (int i = 1; i < 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        lowest = std::min(lowest, engine::Evaluate(Ease::InBack, t));
        highest = std::max(highest, engine::Evaluate(Ease::OutBack, t));
    }
    // The standard overshoot goes about 10 % past the ends.
    EXPECT_NEAR(lowest, -0.1f, 0.005f);
    EXPECT_NEAR(highest, 1.1f, 0.005f);
}

TEST(Ease, BackWithoutOvershootIsCubic) {
    // With s = 0 the Back formula shrinks to t^3, which is 0.125 at a half. An overshoot of zero
    // is therefore taken literally, unlike a zero period for the elastic eases, which selects the
    // standard one.
    EXPECT_NEAR(engine::Evaluate(Ease::InBack, 0.5f, 0.0f, 0.0f), 0.125f, 1e-6f);
    EXPECT_NEAR(engine::Evaluate(Ease::OutBack, 0.5f, 0.0f, 0.0f), 0.875f, 1e-6f);
}

TEST(Ease, ElasticPeriodIsAFractionOfTheTween) {
    // Amplitude 1, period 1: 2^(-10 t) sin(2 pi (t - 1/4)) + 1.
    EXPECT_NEAR(engine::Evaluate(Ease::OutElastic, 0.25f, 1.0f, 1.0f), 1.0f, 1e-6f);
    // At a quarter the sine is zero, which leaves the end value of 1. At a half the sine is one,
    // so the overshoot is the bare decay, 2^-5 = 1/32.
    EXPECT_NEAR(engine::Evaluate(Ease::OutElastic, 0.5f, 1.0f, 1.0f), 1.0f + 1.0f / 32.0f, 1e-6f);
    // Amplitudes below 1 count as 1, and a period of 0 is the standard one.
    EXPECT_FLOAT_EQ(engine::Evaluate(Ease::OutElastic, 0.4f, 0.2f, 0.0f),
                    engine::Evaluate(Ease::OutElastic, 0.4f));
    // A larger amplitude swings further.
    EXPECT_GT(engine::Evaluate(Ease::OutElastic, 0.1f, 2.0f, 0.3f), engine::Evaluate(Ease::OutElastic, 0.1f));
}

TEST(Ease, DataFilesNameEachEaseByItsOwnNameAndNoOther) {
    // The hand-worked table names its eases; each name must give back that ease.
    for (const EaseCase& c : kCases) {
        const auto named = engine::EaseFromName(c.name);
        // The test has to stop here on a missing name, because the next line reads the optional's
        // value.
        ASSERT_TRUE(named.has_value()) << c.name;
        EXPECT_EQ(*named, c.ease) << c.name;
    }
    // Lookups alone would not notice an ease that has no row in the table. Comparing the sets
    // shows that the names tried above reach every ease in the full list.
    std::set<Ease> reached;
    for (const EaseCase& c : kCases)
        reached.insert(c.ease);
    EXPECT_EQ(reached, std::set<Ease>(kAllEases.begin(), kAllEases.end())) << "every ease can be named";
    // The match is exact: a different case, a trailing space, a shortened name and an added prefix
    // are all refused, as is an empty name.
    for (const char* wrong : {"", "outQuad", "OutQuad ", "Quad", "EaseOutQuad"})
        EXPECT_FALSE(engine::EaseFromName(wrong).has_value()) << '"' << wrong << '"';
}
