#include "engine/tween/PunchTween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

struct PunchShape {
    int vibrato;
    float elasticity;
};

const std::vector<PunchShape> kShapes = {{1, 1.0f}, {1, 0.1f}, {1, 0.0f}, {3, 0.5f}, {10, 1.0f}};

// Samples the oscillation finely and returns its local extremes, in order.
std::vector<float> Extremes(const PunchShape& shape) {
    std::vector<float> extremes;
    constexpr int kSteps = 4000;
    float previous = 0;
    float current = PunchOffset(1.0f / kSteps, shape.vibrato, shape.elasticity);
    for (int i = 2; i <= kSteps; ++i) {
        const float next = PunchOffset(static_cast<float>(i) / kSteps, shape.vibrato, shape.elasticity);
        if ((current > previous && current >= next && current > 0) ||
            (current < previous && current <= next && current < 0))
            extremes.push_back(current);
        previous = current;
        current = next;
    }
    return extremes;
}

}  // namespace

TEST(Punch, RestsAtBothEndsAndReachesThePunchFirst) {
    for (const PunchShape& shape : kShapes) {
        SCOPED_TRACE(testing::Message() << "vibrato " << shape.vibrato << " elasticity " << shape.elasticity);
        EXPECT_EQ(PunchOffset(0.0f, shape.vibrato, shape.elasticity), 0.0f);
        EXPECT_EQ(PunchOffset(1.0f, shape.vibrato, shape.elasticity), 0.0f);
        // The first swing goes toward +punch and peaks at exactly the punch.
        EXPECT_GT(PunchOffset(0.01f / shape.vibrato, shape.vibrato, shape.elasticity), 0.0f);
        EXPECT_NEAR(PunchOffset(0.25f / shape.vibrato, shape.vibrato, shape.elasticity), 1.0f, 1e-6f);
        // It fades out toward the end.
        EXPECT_LT(std::abs(PunchOffset(0.99f, shape.vibrato, shape.elasticity)), 0.05f);
    }
}

TEST(Punch, VibratoCountsTheForwardSwingsAndElasticityScalesTheBackwardOnes) {
    for (const PunchShape& shape : kShapes) {
        SCOPED_TRACE(testing::Message() << "vibrato " << shape.vibrato << " elasticity " << shape.elasticity);
        const std::vector<float> extremes = Extremes(shape);
        const long forward = std::count_if(extremes.begin(), extremes.end(), [](float v) { return v > 0; });
        const long backward = std::count_if(extremes.begin(), extremes.end(), [](float v) { return v < 0; });
        EXPECT_EQ(forward, shape.vibrato);
        EXPECT_EQ(backward, shape.elasticity > 0 ? shape.vibrato : 0);
        // Each backward swing, compared with the forward one just before it, shrinks by the
        // elasticity and by the linear fade of one half-swing.
        const float fade = 1.0f / (2.0f * shape.vibrato);
        for (size_t i = 1; i < extremes.size(); i += 2) {
            const float before = extremes[i - 1];
            const float expected = -shape.elasticity * before * (1.0f - fade / (1.0f - fade * (i - 1)));
            EXPECT_NEAR(extremes[i], expected, 2e-3f);
        }
    }
}

TEST(Punch, ElasticityAboveOneIsClampedAndZeroNeverPassesRest) {
    for (int i = 1; i < 200; ++i) {
        const float u = static_cast<float>(i) / 200.0f;
        EXPECT_EQ(PunchOffset(u, 2, 1.1f), PunchOffset(u, 2, 1.0f));
        EXPECT_GE(PunchOffset(u, 2, 0.0f), 0.0f);
    }
    // Vibrato below 1 counts as 1.
    EXPECT_EQ(PunchOffset(0.3f, 0, 1.0f), PunchOffset(0.3f, 1, 1.0f));
}

class PunchTweens : public EngineTest {
  protected:
    PunchTweens() { block = GameObject::Create("block")->transform(); }
    Transform* block;
};

// The game's shared bounce: stop the target's tweens, scale (1, 1, 1), then punch the scale by
// (-a, 1.6a, -a) with one vibration and elasticity 1.1.
TEST_F(PunchTweens, SharedBounceSquashesAndEndsExactlyAtRest) {
    const float a = 0.2f;
    const float duration = 0.15f;
    Tweens::Kill(block);
    block->setLocalScale({1, 1, 1});
    bool completed = false;
    DOPunchScale(*block, {-a, 1.6f * a, -a}, duration, 1, 1.1f).OnComplete([&] { completed = true; });

    float tallest = 1;
    float flattest = 1;
    Vector3 firstMove{1, 1, 1};
    for (int frame = 0; frame < 20 && !completed; ++frame) {
        Step(1, 1.0f / 120.0f);
        const Vector3 s = block->localScale();
        if (firstMove == Vector3{1, 1, 1}) firstMove = s;
        tallest = std::max(tallest, s.y);
        flattest = std::min(flattest, s.y);
        // x and z move together, against y.
        EXPECT_FLOAT_EQ(s.x, s.z);
        EXPECT_LE((s.x - 1) * (s.y - 1), 0.0f);
    }
    ASSERT_TRUE(completed);
    EXPECT_EQ(block->localScale(), Vector3(1, 1, 1));
    // First toward the punch: narrower and taller.
    EXPECT_LT(firstMove.x, 1.0f);
    EXPECT_GT(firstMove.y, 1.0f);
    EXPECT_NEAR(tallest, 1.0f + 1.6f * a, 0.01f);
    // The swing back (elasticity clamped to 1) goes half as far, after half a swing of fading.
    EXPECT_NEAR(flattest, 1.0f - 0.5f * 1.6f * a, 0.01f);
    EXPECT_FALSE(Tweens::IsTweening(block));
}

TEST_F(PunchTweens, PunchPeaksAtThePunchAndRestsOnTheValueReadAtTheStart) {
    block->setLocalPosition({2, 0, 0});
    TweenHandle punch = DOPunchPosition(*block, {0, 1, 0}, 1.0f, 2, 1.0f).SetDelay(0.5f);
    Step(1, 0.25f);
    // Moved during the delay: the rest value is read only when the punch starts.
    block->setLocalPosition({3, 0, 0});
    Step(1, 0.25f);
    punch.Goto(0.125f, true);
    EXPECT_NEAR(block->localPosition().y, 1.0f, 1e-5f);
    EXPECT_EQ(block->localPosition().x, 3.0f);
    Step(4, 0.25f);
    EXPECT_FALSE(punch.IsActive());
    EXPECT_EQ(block->localPosition(), Vector3(3, 0, 0));
}

TEST_F(PunchTweens, PunchRotationReturnsToTheRestRotation) {
    block->setLocalEulerAngles({0, 30, 0});
    const Quaternion rest = block->localRotation();
    DOPunchRotation(*block, {0, 0, 20}, 0.5f, 1, 1.0f);
    Step(1, 0.125f);
    EXPECT_NEAR(math::Angle(block->localRotation(), rest), 20.0f, 0.01f);
    Step(3, 0.125f);
    EXPECT_NEAR(math::Angle(block->localRotation(), rest), 0.0f, 0.01f);
    EXPECT_FALSE(Tweens::IsTweening(block));
}
