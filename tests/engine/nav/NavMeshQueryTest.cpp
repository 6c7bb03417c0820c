/*
 * Checks the two static queries, SamplePosition and CalculatePath, against one small fixed scene
 * that the fixture bakes before each test. The answers are judged by distances, path status and
 * corners, since the exact mesh point may vary a little with the voxels. Queries that cannot be
 * answered must return false, whether the input is bad, the point is off the mesh or there is no
 * mesh at all.
 */
#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/engine/nav/NavTestScene.h"

using namespace engine;
using nav_test::FlatDistance;
using nav_test::NavScene;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 40 x 40 ground with a 2 x 2 block at (5, 0, 0) and a closed pen around (-10, 0, -10).
class NavMeshQuery : public NavScene {
  protected:
    // The boxes come before MakeGround, so they are cut in by its bake and no test needs a step.
    // The side walls, 7 long, fit exactly between the two walls of 9, so the pen has no gap and
    // its inside is a walkable island.
    NavMeshQuery() {
        MakeBox({5, 0, 0}, {2, 1, 2});
        MakeBox({-10, 0, -6}, {9, 1, 1});
        MakeBox({-10, 0, -14}, {9, 1, 1});
        MakeBox({-6, 0, -10}, {1, 1, 7});
        MakeBox({-14, 0, -10}, {1, 1, 7});
        MakeGround();
    }
};

}  // namespace

TEST_F(NavMeshQuery, SamplePositionFindsTheNearestPointWithinTheDistance) {
    struct Case {
        Vector3 point;
        float maxDistance;
        bool found;
        Vector3 expected;
    };
    // The limits bracket the true distance: from (0, 2, 0) the mesh is about 1.9 away, so 1 misses
    // and 2.5 finds it; from x = 30 the edge at 19.5 is 10.5 away, so 5 misses and 11 finds it.
    const std::vector<Case> cases = {
        {{0, 0, 0}, 0.5f, true, {0, 0.1f, 0}},
        {{0, 2, 0}, 1.0f, false, {}},
        {{0, 2, 0}, 2.5f, true, {0, 0.1f, 0}},
        {{5, 0, 0}, 1.0f, false, {}},              // inside the block, 1.5 from the mesh
        {{5, 0, 0}, 2.0f, true, {6.5f, 0.1f, 0}},  // (any side of the block: checked by distance)
        {{30, 0, 0}, 5.0f, false, {}},
        {{30, 0, 0}, 11.0f, true, {19.5f, 0.1f, 0}},
        {{30, 0, 0}, std::numeric_limits<float>::infinity(), true, {19.5f, 0.1f, 0}},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        const bool found = NavMesh::SamplePosition(c.point, hit, c.maxDistance);
        ASSERT_EQ(found, c.found) << c.point.x << ", " << c.point.y << " within " << c.maxDistance;
        EXPECT_EQ(hit.hit, c.found);
        if (!found) continue;
        // Compares how far, not where, because the four sides of the block are equally near its
        // centre.
        EXPECT_NEAR(hit.distance, math::Distance(c.point, c.expected), 0.3f);
        EXPECT_NEAR(hit.distance, math::Distance(c.point, hit.position), 1e-4f);
        EXPECT_LE(hit.distance, c.maxDistance);
    }
}

TEST_F(NavMeshQuery, CalculatePathGoesAroundObstaclesAndSaysWhenItFallsShort) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-15, 0, 5}, {15, 0, 5}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(path.corners().size(), 2u) << "nothing in the way";
    EXPECT_NEAR(path.length(), 30.0f, 0.05f);

    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {10, 0, 0}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    EXPECT_GT(path.corners().size(), 2u) << "it turns around the block";
    // The shortest way hugs the cut's corners at (3.5, 1.5) and (6.5, 1.5): 3.81 + 3 + 3.81 is
    // about 10.6.
    EXPECT_GT(path.length(), 10.2f);
    EXPECT_LT(path.length(), 12.0f);
    EXPECT_LT(FlatDistance(path.corners().back(), {10, 0, 0}), 0.01f);

    // Into the pen: only as far as its outside nearest the target.
    ASSERT_TRUE(Walkable({-10, 0, -10}));
    ASSERT_TRUE(NavMesh::CalculatePath({5, 0, -10}, {-10, 0, -10}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    // The pen is square: its outside is 5 from the target on every side (wall half width 0.5
    // and agent radius 0.5 beyond its 4 from the centre).
    EXPECT_NEAR(FlatDistance(path.corners().back(), {-10, 0, -10}), 5.0f, 0.4f);
}

TEST_F(NavMeshQuery, BadQueriesAnswerNothing) {
    NavMeshPath path;
    NavMeshHit hit;
    {
        // Lives in its own block, so the four queries with a NaN are the ones counted, one warning
        // each.
        LogCapture log;
        EXPECT_FALSE(NavMesh::CalculatePath({kNaN, 0, 0}, {1, 0, 1}, path));
        EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, kNaN, 1}, path));
        EXPECT_FALSE(NavMesh::SamplePosition({0, 0, kNaN}, hit, 1.0f));
        EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, kNaN));
        EXPECT_EQ(log.Count("[WARNING]"), 4);
    }
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 60}, {1, 0, 1}, path)) << "the start is off the mesh";
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners().empty());
    EXPECT_EQ(path.length(), 0.0f);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, -1.0f));

    // Comes last, as it takes away the mesh the queries above rely on.
    nav().Clear();
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, path)) << "no mesh";
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f));
}
