/*
 * Checks how physics queries and collider setters take NaN, infinite, zero and negative values.
 * The ray cases run through a parameterised fixture that first places a wall, so an empty answer
 * can't come from an empty world. A LogCapture counts warnings beside the results; within a test
 * its count runs on from call to call, so the expected numbers are totals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct BadRay {
    const char* what;
    Vector3 origin, direction;
    float maxDistance;
};
}  // namespace

class BadRays : public PhysicsTest, public ::testing::WithParamInterface<BadRay> {
  protected:
    // A box the ray would otherwise hit.
    BadRays() { Box("wall", {0, 0, 0}, {100, 100, 1}); }
};

TEST_P(BadRays, FindNothingAndWarnOncePerCall) {
    const BadRay& c = GetParam();
    LogCapture log;
    RaycastHit hit;
    hit.distance = 42;
    EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit, c.maxDistance));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(log.Count("[WARNING]"), 1);
    EXPECT_TRUE(Physics::RaycastAll(c.origin, c.direction, c.maxDistance).empty());
    EXPECT_EQ(log.Count("[WARNING]"), 2);
    EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, c.maxDistance, 1 << 3));
    EXPECT_EQ(log.Count("[WARNING]"), 3);
}

// Each entry spoils one value of a ray that would start at z = -5 and run along +z into the wall,
// whose near face is at z = -0.5.
INSTANTIATE_TEST_SUITE_P(Inputs, BadRays,
                         ::testing::Values(BadRay{"nanOrigin", {kNaN, 0, -5}, {0, 0, 1}, kInf},
                                           BadRay{"infiniteOrigin", {0, -kInf, -5}, {0, 0, 1}, kInf},
                                           BadRay{"nanDirection", {0, 0, -5}, {0, kNaN, 1}, kInf},
                                           BadRay{"infiniteDirection", {0, 0, -5}, {0, 0, kInf}, kInf},
                                           BadRay{"zeroDirection", {0, 0, -5}, {0, 0, 0}, kInf},
                                           BadRay{"nanLength", {0, 0, -5}, {0, 0, 1}, kNaN}),
                         [](const ::testing::TestParamInfo<BadRay>& info) {
                             // GoogleTest makes this text part of the test's name, so each must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.what);
                         });

TEST_F(PhysicsTest, ASphereQueryWithABadCentreOrRadiusFindsNothingAndWarnsOnce) {
    Box("wall", {0, 0, 0}, {10, 10, 10});
    struct Case {
        Vector3 centre;
        float radius;
    };
    for (const Case& c :
         {Case{{kNaN, 0, 0}, 1}, Case{{0, kInf, 0}, 1}, Case{{0, 0, 0}, kNaN}, Case{{0, 0, 0}, kInf}}) {
        // A new capture for each case keeps the count at 2: one warning from the overlap, one from
        // the check.
        LogCapture log;
        EXPECT_TRUE(Physics::OverlapSphere(c.centre, c.radius).empty());
        EXPECT_FALSE(Physics::CheckSphere(c.centre, c.radius));
        EXPECT_EQ(log.Count("[WARNING]"), 2);
    }
}

TEST_F(PhysicsTest, GoodQueriesAroundBadOnesStillWorkAndDoNotWarn) {
    Box("wall", {0, 0, 0}, {10, 10, 1});
    LogCapture log;
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}));
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 0}));
    // 1e-20 squared is about 1e-40, below the smallest normal float (about 1.2e-38), so a zero
    // test on the squared length could mistake this for no direction.
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1e-20f})) << "a tiny direction is still a direction";
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty()) << "a negative radius holds nothing";
    // The one warning is the zero direction's; the negative radius gives an empty list quietly.
    EXPECT_EQ(log.Count("[WARNING]"), 1);
}

TEST_F(PhysicsTest, CollidersRefuseBadFieldsAndKeepTheirShape) {
    GameObject* go = Ball("ball", {0, 0, 0}, 1);
    auto* sphere = go->GetComponent<SphereCollider>();
    LogCapture log;
    sphere->setRadius(kNaN);
    sphere->setRadius(-2);
    EXPECT_EQ(sphere->radius(), 1);
    EXPECT_EQ(log.Count("[WARNING]"), 2);
    // The probe spans y 0.89 to 0.91, inside the radius of 1 that both refused values must leave
    // in place.
    EXPECT_TRUE(Physics::CheckSphere({0, 0.9f, 0}, 0.01f));
}
