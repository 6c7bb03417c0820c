// The shared bounce, tested with its first users: the inventory panel and the counters.
#include "game/core/FastTweenAnimation.h"

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineTest.h"

using game::FastTweenAnimation;

namespace {

class BounceTest : public testing_support::EngineTest {
  protected:
    // A new object for every case, so no tween or scale carries over from the one before.
    engine::Transform& target = *engine::GameObject::Create("Block")->transform();
};

// The size and length in seconds of one bounce.
struct BounceCase {
    float amplitude;
    float duration;
};

class BounceShape : public BounceTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BounceShape, SquashesSidewaysAndStretchesUpThenRests) {
    const auto [amplitude, duration] = GetParam();
    FastTweenAnimation::BounceAnimation(target, amplitude, duration);
    // The single vibration peaks a quarter of the way in.
    Step(1, duration / 4);
    const engine::Vector3 peak = target.localScale();
    EXPECT_NEAR(peak.x, 1.0f - amplitude, 1e-3f);
    EXPECT_NEAR(peak.y, 1.0f + 1.6f * amplitude, 1e-3f);
    EXPECT_NEAR(peak.z, 1.0f - amplitude, 1e-3f);
    // Steps to 1.25 durations, past the end. The comparison is exact because the bounce must land
    // on unit scale and not merely near it.
    Step(1, duration);
    EXPECT_EQ(target.localScale(), engine::Vector3(1, 1, 1));
    EXPECT_FALSE(engine::Tweens::IsTweening(&target));
}

// A mined block and a stone-gain label, and the full-warning sign.
INSTANTIATE_TEST_SUITE_P(Uses, BounceShape,
                         ::testing::Values(BounceCase{0.2f, 0.15f}, BounceCase{0.1f, 0.15f}));

TEST_F(BounceTest, StartsFromUnitScaleWhateverTheScaleWas) {
    target.setLocalScale(engine::Vector3(3, 0.5f, 2));
    FastTweenAnimation::BounceAnimation(target, 0.2f, 0.15f);
    // No step has run yet, so the call itself resets the scale.
    EXPECT_EQ(target.localScale(), engine::Vector3(1, 1, 1));
    Step(30);
    EXPECT_EQ(target.localScale(), engine::Vector3(1, 1, 1));
}

TEST_F(BounceTest, StopsTheTargetsOtherTweensWithoutCompletingThem) {
    bool completed = false;
    engine::DOMove(target, engine::Vector3(10, 0, 0), 1.0f).OnComplete([&completed]() { completed = true; });
    Step(1, 0.1f);
    const float partWay = target.position().x;
    ASSERT_GT(partWay, 0.0f);
    FastTweenAnimation::BounceAnimation(target, 0.2f, 0.15f);
    EXPECT_FALSE(completed);
    // The one tween left is the bounce; the move is gone.
    EXPECT_EQ(engine::Tweens::TweensOf(&target), 1);
    Step(60);
    EXPECT_FALSE(completed);
    // The stopped move neither continues nor jumps to its end at x = 10.
    EXPECT_EQ(target.position().x, partWay);
}

// Each bounce is cut off after 0.02 of its 0.15 seconds, while the block is deformed. Starting
// from the current scale would carry that deformation into the next bounce; starting from unit
// scale does not.
TEST_F(BounceTest, RepeatedBouncesNeverDriftTheScale) {
    for (int i = 0; i < 20; ++i) {
        FastTweenAnimation::BounceAnimation(target, 0.2f, 0.15f);
        Step(1, 0.02f);
    }
    EXPECT_EQ(engine::Tweens::TweensOf(&target), 1);
    Step(30);
    EXPECT_EQ(target.localScale(), engine::Vector3(1, 1, 1));
}

// Stopping tweens is limited to the bounced transform.
TEST_F(BounceTest, LeavesOtherObjectsTweensAlone) {
    engine::Transform& other = *engine::GameObject::Create("Other")->transform();
    engine::DOMove(other, engine::Vector3(5, 0, 0), 1.0f);
    FastTweenAnimation::BounceAnimation(target, 0.2f, 0.15f);
    EXPECT_EQ(engine::Tweens::TweensOf(&other), 1);
}

}  // namespace
