/*
 * Checks that seeded draws repeat and that ranges, shapes and rotations keep their bounds; each
 * test seeds the shared generator first, so its results do not depend on test order.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Random, SameSeedSameDraws) {
    Random::InitState(42);
    const float a = Random::Range(0.0f, 1.0f);
    const int b = Random::Range(0, 1000);
    Random::InitState(42);
    EXPECT_EQ(a, Random::Range(0.0f, 1.0f));
    EXPECT_EQ(b, Random::Range(0, 1000));
}

TEST(Random, RangesKeepTheirBounds) {
    Random::InitState(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        // The integer range leaves out its upper bound, so only 3, 4 and 5 may appear, while the
        // float range may reach both ends.
        const int v = Random::Range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
        sawMin |= v == 3;
        const float f = Random::Range(-2.0f, 2.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 2.0f);
        EXPECT_LE(math::SqrMagnitude(Random::insideUnitSphere()), 1.0f);
        const Vector2 c = Random::insideUnitCircle();
        EXPECT_LE(glm::dot(c, c), 1.0f);
        EXPECT_NEAR(glm::length(Random::rotationUniform()), 1.0f, 1e-4);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, UniformRotationsCoverAllDirections) {
    Random::InitState(1);
    int up = 0, down = 0;
    for (int i = 0; i < 4000; ++i) {
        const Vector3 f = Random::rotationUniform() * math::kForward;
        // Height on a sphere is spread evenly over -1 to 1, so the part above 0.5 holds 0.5 / 2 =
        // 0.25 of all directions.
        up += f.y > 0.5f;
        down += f.y < -0.5f;
    }
    // A uniform rotation points forward into each polar cap a quarter of the time.
    EXPECT_NEAR(up / 4000.0, 0.25, 0.03);
    EXPECT_NEAR(down / 4000.0, 0.25, 0.03);
}
