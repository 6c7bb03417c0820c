/*
 * Checks the engine's rotation, vector and colour helpers against hand-worked values, with a
 * tolerance where rounding is expected. Several cases pin what comes back for unusable input: zero
 * vectors and malformed colour text.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include "tests/support/VectorExpect.h"

using namespace engine;

namespace {
using testing_support::ExpectNear;
}  // namespace

TEST(Math, EulerYawTurnsForwardTowardRight) {
    ExpectNear(math::Euler(0, 90, 0) * math::kForward, math::kRight);
    // Pitching down by a positive x angle tips forward toward -Y.
    ExpectNear(math::Euler(90, 0, 0) * math::kForward, Vector3{0, -1, 0});
    ExpectNear(math::Euler(0, 0, 90) * math::kRight, math::kUp);
}

TEST(Math, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 10, 5}, {45, 135, 300}, {0, 0, 0}};
    for (Vector3 e : cases) {
        const Quaternion q = math::Euler(e);
        const Quaternion back = math::Euler(math::EulerAngles(q));
        // The rotations are compared, not the angles, because different Euler triples can describe
        // the same rotation.
        EXPECT_LT(math::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, LookRotationPointsForwardAlongDirection) {
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {-3, 0.5f, 2}};
    for (Vector3 d : dirs) {
        ExpectNear(math::LookRotation(d) * math::kForward, math::Normalized(d));
    }
    // A zero direction has nowhere to point and gives the identity rotation.
    EXPECT_EQ(math::LookRotation(Vector3{0, 0, 0}), math::Identity());
}

TEST(Math, AnglesAndNormalisation) {
    EXPECT_NEAR(math::Angle(Vector3{1, 0, 0}, Vector3{0, 0, 1}), 90, 1e-4);
    EXPECT_EQ(math::Angle(Vector3{0, 0, 0}, Vector3{0, 0, 1}), 0);
    EXPECT_NEAR(math::SignedAngle(math::kForward, math::kRight, math::kUp), 90, 1e-4);
    // A vector this short counts as zero and is not scaled up to unit length.
    EXPECT_EQ(math::Normalized(Vector3{0, 0.000001f, 0}), (Vector3{0, 0, 0}));
    ExpectNear(math::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    // The step of 3 is longer than the distance of 1, so the move stops on the target instead of
    // passing it.
    ExpectNear(math::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
}

TEST(Math, ColorFromHex) {
    EXPECT_EQ(Color::FromHex("#FF0000"), (Color{1, 0, 0, 1}));
    // The leading # is optional, and a fourth pair of digits sets alpha, here 0x80 / 255 or about
    // 0.5. A wrong length or a digit that is not hexadecimal gives black.
    const Color c = Color::FromHex("2BB3A380");
    EXPECT_NEAR(c.g, 0xB3 / 255.0f, 1e-6);
    EXPECT_NEAR(c.a, 0x80 / 255.0f, 1e-6);
    EXPECT_EQ(Color::FromHex("#12345"), Color::Black());
    EXPECT_EQ(Color::FromHex("#GG0000"), Color::Black());
}
