/*
 * Checks a curve that runs through keyframes in cubic Hermite segments. A keyframe lists time,
 * value, incoming tangent and outgoing tangent, and ExpectSamples compares the curve with
 * hand-worked values at given times. The tests cover the shape helpers, times outside the keys,
 * and keys being added and removed.
 */
#include "engine/tween/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using engine::AnimationCurve;
using engine::Keyframe;

namespace {
struct Sample {
    float time;
    float expected;
};

void ExpectSamples(const AnimationCurve& curve, const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.time);
        EXPECT_NEAR(curve.Evaluate(s.time), s.expected, 1e-5f);
    }
}
}  // namespace

// At a quarter, 3 * 0.0625 - 2 * 0.015625 = 0.15625. Time 3 is also a quarter of the way from 2 to
// 6, so the stretched curve gives 10 + 10 * 0.15625 = 11.5625.
TEST(AnimationCurve, FlatTangentsGiveTheSmoothStep) {
    // 3s^2 - 2s^3 between two keys with zero tangents.
    ExpectSamples(AnimationCurve::EaseInOut(0, 0, 1, 1),
                  {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}});
    // The same shape stretched over another span and range.
    ExpectSamples(AnimationCurve::EaseInOut(2, 10, 6, 20), {{3.0f, 11.5625f}, {4.0f, 15.0f}});
}

TEST(AnimationCurve, TangentsShapeTheHermiteSegment) {
    // h01 + 2 h10 at s = 0.5.
    ExpectSamples(AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}}), {{0.5f, 0.75f}});
    // Tangents are per time unit: over a span of 2 they weigh twice as much.
    const AnimationCurve hump({{1, 0, 0, 0}, {2, 0, 0, 1}, {4, 0, -1, 0}});
    // At time 3 each tangent adds 0.125 * 2 * 1, which makes 0.5. At 1.5 the curve stays flat,
    // because the middle key's outgoing tangent must not affect the segment before it.
    ExpectSamples(hump, {{3.0f, 0.5f}, {1.5f, 0.0f}});
}

TEST(AnimationCurve, LinearAndConstantHelpers) {
    ExpectSamples(AnimationCurve::Linear(0, 2, 2, 6), {{0.5f, 3.0f}, {1.0f, 4.0f}, {1.9f, 5.8f}});
    ExpectSamples(AnimationCurve::Constant(0, 1, 7), {{0.0f, 7.0f}, {0.3f, 7.0f}, {1.0f, 7.0f}});
}

TEST(AnimationCurve, ClampsOutsideItsKeys) {
    const AnimationCurve curve = AnimationCurve::Linear(1, 5, 3, 9);
    ExpectSamples(curve, {{-10.0f, 5.0f}, {1.0f, 5.0f}, {3.0f, 9.0f}, {100.0f, 9.0f}});
    // A curve without keys evaluates to zero, and one with a single key gives that key's value
    // everywhere.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    ExpectSamples(AnimationCurve({{2, 4, 0, 0}}), {{0.0f, 4.0f}, {5.0f, 4.0f}});
}

TEST(AnimationCurve, KeysStaySortedAndAnInfiniteTangentHolds) {
    AnimationCurve curve;
    curve.AddKey(1, 10);
    // AddKey returns the index where the key lands in time order, not the order of insertion.
    const int first = curve.AddKey(0, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(curve.AddKey(0.5f, 2), 1);
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.startTime(), 0.0f);
    EXPECT_EQ(curve.endTime(), 1.0f);

    const float inf = std::numeric_limits<float>::infinity();
    // An infinite outgoing tangent keeps the left value right up to the next key, where the curve
    // jumps.
    const AnimationCurve step({{0, 1, 0, inf}, {1, 3, 0, 0}});
    ExpectSamples(step, {{0.5f, 1.0f}, {0.99f, 1.0f}, {1.0f, 3.0f}});

    curve.RemoveKey(1);
    // Index 7 is past the end, and removing it must change nothing.
    curve.RemoveKey(7);
    EXPECT_EQ(curve.keys(), (std::vector<Keyframe>{{0, 0, 0, 0}, {1, 10, 0, 0}}));
}
