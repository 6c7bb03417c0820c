/*
 * Walks navigation agents over small baked scenes and measures where they end up, how long they
 * take and how close they come to one another. A test builds ground and obstacles, gives agents a
 * destination, and then runs frames with Step or RunUntil; in those frames obstacle changes reach
 * the mesh and the agents move. RunUntil gives the seconds taken, negative if the condition never
 * came true, so its result has to be checked. The expected values are mainly bounds with some
 * slack, since steering and mesh borders are not exact.
 */
#include "engine/nav/NavMeshAgent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/engine/nav/NavTestScene.h"

using namespace engine;
using nav_test::FlatDistance;
using nav_test::NavScene;

namespace {

// Used for the targets that have to be refused; kInf is also what remainingDistance gives while a
// path is pending.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// How far two agents' bodies may press into each other in a packed crowd.
constexpr float kPressTolerance = 0.15f;

// A 40 x 40 ground with a wall across the straight line from kStart to kGoal: 1 wide, 16 long,
// so the way around it is about 27 units against 20 straight.
class WalledGround : public NavScene {
  protected:
    // The wall reaches from z = -8 to 8. Grown by an agent's radius of 0.5 its corner is at (-1,
    // 8.5), so the way around is about 12.4 + 2 + 12.4 = 26.8.
    static constexpr Vector3 kStart{-10, 0, 0};
    static constexpr Vector3 kGoal{10, 0, 0};

    WalledGround() {
        // The wall is made before the ground so that it is already there when MakeGround bakes the
        // mesh.
        wall_ = MakeBox({0, 0, 0}, {1, 2, 16}, 0, "Wall");
        MakeGround();
    }

    // Whether `p` is inside the wall (not grown by any radius).
    static bool InsideWall(Vector3 p) { return std::fabs(p.x) < 0.5f && std::fabs(p.z) < 8.0f; }

    // Asks the mesh directly, without an agent, so a walk can be compared with the path. A failed
    // query is reported with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    float PathLength(Vector3 from, Vector3 to) {
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath(from, to, path));
        return path.length();
    }

    // Walks a fresh agent from kStart to kGoal; returns the seconds it took (negative if it never
    // arrived), calling `during(t)` each frame.
    float WalkAcross(const std::function<void(float)>& during = {}) {
        NavMeshAgent* agent = MakeAgent(kStart);
        EXPECT_TRUE(agent->SetDestination(kGoal));
        float t = 0;
        bool crossedWall = false;
        // RunUntil ends the walk on arrival, while the callback looks at the position in every
        // frame; a check at the end alone would miss a walk through the wall.
        const float took = RunUntil([&] { return Near(agent, kGoal, 0.2f); }, 30.0f, kFrame,
                                    [&] {
                                        t += kFrame;
                                        crossedWall =
                                            crossedWall || InsideWall(agent->transform()->position());
                                        if (during) during(t);
                                    });
        EXPECT_FALSE(crossedWall) << "the agent walked through the wall";
        DestroyImmediate(agent->gameObject());  // out of the way of the next walk
        return took;
    }

    // Set in the constructor and kept so that a test can disable the wall in the middle of a walk.
    NavMeshObstacle* wall_ = nullptr;
};

using NavMeshAgentTest = NavScene;

// Compares each pair once, as j starts after i: 50 agents make 1225 distances per call. With fewer
// than two agents there is no pair and the largest float comes back.
float MinimumSpacing(const std::vector<NavMeshAgent*>& agents) {
    float closest = std::numeric_limits<float>::max();
    for (size_t i = 0; i < agents.size(); ++i) {
        for (size_t j = i + 1; j < agents.size(); ++j) {
            closest = std::min(closest, FlatDistance(agents[i]->transform()->position(),
                                                     agents[j]->transform()->position()));
        }
    }
    return closest;
}

}  // namespace

TEST_F(WalledGround, AnAgentReachesAPointAroundAnObstacle) {
    const float straight = FlatDistance(kStart, kGoal);
    // The way around is about 7 longer than the straight 20; asking for 4 leaves room for how
    // closely the path cuts the corners.
    EXPECT_GT(PathLength(kStart, kGoal), straight + 4.0f) << "the path goes around the wall";
    const float took = WalkAcross();
    ASSERT_GT(took, 0) << "the agent never arrived";
    // At 3.5 units per second the way around takes well over the straight line's 5.7 s.
    EXPECT_GT(took, straight / 3.5f + 1.0f);
}

TEST_F(WalledGround, DisablingTheObstacleOpensTheStraightPath) {
    const float around = PathLength(kStart, kGoal);
    const float aroundTime = WalkAcross();
    ASSERT_GT(aroundTime, 0);

    // A second walk, with the wall switched off half a second in.
    float openTime = -1;
    {
        NavMeshAgent* agent = MakeAgent(kStart, 0.5f, "Second");
        ASSERT_TRUE(agent->SetDestination(kGoal));
        // Thirty frames let the agent set out on the way around, so it has to change its plan
        // while walking.
        Step(30);
        wall_->setEnabled(false);
        Step(1);
        EXPECT_NEAR(PathLength(kStart, kGoal), FlatDistance(kStart, kGoal), 0.3f)
            << "the mesh was brought up to date in the frame the wall went";
        EXPECT_LT(PathLength(kStart, kGoal), around - 4.0f);
        const float rest = RunUntil([&] { return Near(agent, kGoal, 0.2f); }, 30.0f);
        ASSERT_GE(rest, 0);
        // RunUntil counts from its own start, so the 30 + 1 frames stepped before it are added to
        // get the time of the whole walk.
        openTime = rest + 31 * kFrame;
    }
    EXPECT_LT(openTime, aroundTime - 1.0f) << "the walking agent took the opened way";
}

TEST_F(WalledGround, ADestinationInsideAnObstacleLeadsToTheNearestPoint) {
    MakeBox({10, 0, 0}, {4, 1, 4}, 0, "Block");
    // One frame lets the mesh take in the new block, so the destination below is resolved against
    // it.
    Step(1);
    NavMeshAgent* agent = MakeAgent({10, 0, -12});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    // Reads back the point the agent was given in place of the one asked for. The block's four
    // sides are equally near its centre, so the check takes the larger of the two axis distances,
    // which is the same all along the square border.
    const Vector3 end = agent->destination();
    // The block's half width 2 grown by the radius 0.5: the nearest point is on that border.
    EXPECT_NEAR(std::max(std::fabs(end.x - 10), std::fabs(end.z)), 2.5f, 0.3f);
    ASSERT_GT(RunUntil([&] { return Near(agent, end, 0.2f); }, 20.0f), 0);
    const Vector3 p = agent->transform()->position();
    EXPECT_GE(std::max(std::fabs(p.x - 10), std::fabs(p.z)), 2.2f) << "the agent stands outside the block";
    // Complete and not partial, because the path is judged against the moved destination, which
    // can be reached.
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(WalledGround, ADestinationOffTheMeshLeadsToTheNearestPoint) {
    NavMeshAgent* agent = MakeAgent({10, 0, 0});
    ASSERT_TRUE(agent->SetDestination({35, 0, 0}));
    // The ground ends at 20; its walkable part half a radius or so before.
    EXPECT_NEAR(agent->destination().x, 19.5f, 0.5f);
    EXPECT_NEAR(agent->destination().z, 0.0f, 0.3f);
    ASSERT_GT(RunUntil([&] { return Near(agent, agent->destination(), 0.2f); }, 20.0f), 0);
}

TEST_F(NavMeshAgentTest, AnEnclosedDestinationEndsAtTheNearestReachablePointUntilTheWayOpens) {
    // A pen of four walls around the origin, its inside walkable but out of reach.
    MakeBox({0, 0, 6}, {13, 1, 1}, 0, "North");
    // North and south are 13 long and cover the ends of the 11 long east and west walls, so the
    // corners leave no gap.
    MakeBox({0, 0, -6}, {13, 1, 1}, 0, "South");
    MakeBox({6, 0, 0}, {1, 1, 11}, 0, "East");
    NavMeshObstacle* west = MakeBox({-6, 0, 0}, {1, 1, 11}, 0, "West");
    MakeGround();
    // The inside is on the mesh and only cut off from the rest. That is why the destination stays
    // where it was asked for and the path reads as partial.
    ASSERT_TRUE(Walkable({0, 0, 0}));

    NavMeshAgent* agent = MakeAgent({-15, 0, 0});
    ASSERT_TRUE(agent->SetDestination({0, 0, 0}));
    // Four seconds are plenty for the 8 units to the west wall at 3.5 per second, so the agent is
    // standing by the end.
    Step(240);
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    // The west wall's outer face is at x = -6.5, and the radius of 0.5 keeps the agent's centre at
    // -7.
    const Vector3 held = agent->transform()->position();
    EXPECT_NEAR(held.x, -7.0f, 0.6f) << "held at the outside of the west wall, nearest the target";
    EXPECT_NEAR(held.z, 0.0f, 0.5f);

    // No new SetDestination follows: the agent has to find the opened way by itself when the mesh
    // changes.
    west->setEnabled(false);
    ASSERT_GT(RunUntil([&] { return Near(agent, {0, 0, 0}, 0.2f); }, 10.0f), 0) << "the opening lets it in";
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavMeshAgentTest, FiftyAgentsReachASharedPointWithoutPassingThroughOneAnother) {
    MakeGround();
    constexpr float kRadius = 0.4f;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 50; ++i) {
        // Spread over a circle of radius 12, neighbours start about 1.5 apart, well clear of the
        // 0.8 at which two bodies touch.
        const float angle = 2 * math::kPi * static_cast<float>(i) / 50.0f;
        agents.push_back(MakeAgent({12 * std::sin(angle), 0, 12 * std::cos(angle)}, kRadius));
    }
    Step(1);
    const Vector3 meeting{0, 0, 0};
    for (NavMeshAgent* agent : agents)
        ASSERT_TRUE(agent->SetDestination(meeting));

    float closest = MinimumSpacing(agents);
    // The condition is never true, so this runs the full 15 seconds and the callback keeps the
    // smallest spacing of any frame, not just the last.
    RunUntil([] { return false; }, 15.0f, kFrame,
             [&] { closest = std::min(closest, MinimumSpacing(agents)); });
    // Bodies may press into each other a little while the crowd resolves the push, never through.
    EXPECT_GE(closest, 2 * kRadius - kPressTolerance);
    // Fifty discs of radius 0.4 pack into a disc of radius about 3.
    float farthest = 0;
    float nearest = std::numeric_limits<float>::max();
    for (NavMeshAgent* agent : agents) {
        farthest = std::max(farthest, FlatDistance(agent->transform()->position(), meeting));
        nearest = std::min(nearest, FlatDistance(agent->transform()->position(), meeting));
    }
    // The limit of 4.5 leaves room for a loosely packed crowd. The check on the nearest agent
    // fails if they all stop in a ring around the point.
    EXPECT_LT(farthest, 4.5f);
    EXPECT_LT(nearest, 0.5f);
}

TEST_F(NavMeshAgentTest, AnAgentOffTheMeshStaysWhereItIsAndWarnsOnce) {
    MakeGround();
    // Capturing starts before the agent exists, so a warning logged while it is created is counted
    // too.
    LogCapture log;
    NavMeshAgent* agent = MakeAgent({100, 0, 100});
    Step(30);
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    Step(30);
    // Sixty frames and a refused destination add up to one warning; the agent does not repeat it
    // each frame.
    EXPECT_EQ(log.Count("[WARNING]"), 1);
    EXPECT_EQ(log.Count("not on the navigation mesh"), 1);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->transform()->position(), Vector3(100, 0, 100));
    EXPECT_EQ(agent->velocity(), Vector3(0, 0, 0));

    // Warped onto the mesh it walks like any other.
    ASSERT_TRUE(agent->Warp({5, 0, 5}));
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({-5, 0, 5}));
    EXPECT_GT(RunUntil([&] { return Near(agent, {-5, 0, 5}, 0.2f); }, 10.0f), 0);
    EXPECT_EQ(log.Count("[WARNING]"), 1);
}

TEST_F(NavMeshAgentTest, AnAgentMovedOntoTheMeshJoinsIt) {
    MakeGround();
    LogCapture log;
    NavMeshAgent* agent = MakeAgent({0, 50, 0});
    Step(5);
    EXPECT_FALSE(agent->isOnNavMesh());
    // Moved through the transform and not by Warp, so the agent has to notice it in the next
    // frame. Half a unit above the ground is near enough to join the mesh, 50 was not.
    agent->transform()->setPosition({3, 0.5f, 3});
    Step(1);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->transform()->position().y, 0.0f, 0.15f) << "it stands on the mesh";
    EXPECT_EQ(log.Count("[WARNING]"), 1);
}

TEST_F(NavMeshAgentTest, DestinationsThatAreNotFinitePointsAreRefusedWithAWarning) {
    MakeGround();
    NavMeshAgent* agent = MakeAgent({0, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    const Vector3 bad[] = {{kNaN, 0, 0}, {0, kNaN, 0}, {0, 0, kInf}, {-kInf, 0, 0}};
    for (const Vector3& target : bad) {
        // A new capture for each target starts the count at zero: one warning from SetDestination,
        // the second from Warp.
        LogCapture log;
        EXPECT_FALSE(agent->SetDestination(target));
        EXPECT_EQ(log.Count("[WARNING]"), 1);
        EXPECT_FALSE(agent->Warp(target));
        EXPECT_EQ(log.Count("[WARNING]"), 2);
    }
    EXPECT_GT(RunUntil(
                  [&] {
                      return Near(agent, {5, 0, 0}, 0.2f);
                  },
                  5.0f),
              0)
        << "the good destination stands";
}

TEST_F(NavMeshAgentTest, ADestinationGivenBeforeTheBakeWaitsForTheMesh) {
    MakeGround(40, /*bakeNow=*/false);  // bakes at its Start, in the next frame
    NavMeshAgent* agent = MakeAgent({-5, 0, 0});
    // Accepted although there is no mesh to check the point against yet. The path stays pending
    // until the bake.
    EXPECT_TRUE(agent->SetDestination({5, 0, 3}));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_GT(RunUntil([&] { return Near(agent, {5, 0, 3}, 0.2f); }, 10.0f), 0);
}

TEST_F(NavMeshAgentTest, StoppingDistanceHaltsTheAgentShortOfItsDestination) {
    MakeGround();
    NavMeshAgent* agent = MakeAgent({-10, 0, 0});
    agent->setStoppingDistance(2.2f);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Step(60 * 10);
    // Braking takes 3.5 * 3.5 / (2 * 8) = 0.77 units. An agent that starts to brake at 2.2 stops
    // about 1.4 short, one that brakes ahead of time stops at 2.2; the bounds below accept both.
    const float left = FlatDistance(agent->transform()->position(), {10, 0, 0});
    // Braking from 3.5 at 8 per second squared takes under a unit.
    EXPECT_LE(left, 2.25f);
    EXPECT_GE(left, 1.2f);
    EXPECT_LT(glm::length(agent->velocity()), 0.01f);
    EXPECT_TRUE(agent->hasPath()) << "stopping short keeps the path";
    // The distance is measured to the destination itself, not to the point where the agent stops.
    EXPECT_NEAR(agent->remainingDistance(), left, 0.1f);
}

TEST_F(NavMeshAgentTest, AStoppedAgentBrakesKeepsItsPathAndWalksOnWhenReleased) {
    MakeGround();
    NavMeshAgent* agent = MakeAgent({-10, 0, 0});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Step(60);
    agent->setIsStopped(true);
    // From 3.5 at 8 per second squared the agent halts in under half a second, so after these 60
    // frames the position is final, and the next 60 show that it holds.
    Step(60);
    const Vector3 held = agent->transform()->position();
    Step(60);
    EXPECT_LT(FlatDistance(agent->transform()->position(), held), 0.01f);
    EXPECT_LT(glm::length(agent->velocity()), 0.01f);
    EXPECT_TRUE(agent->hasPath());
    agent->setIsStopped(false);
    EXPECT_GT(RunUntil([&] { return Near(agent, {10, 0, 0}, 0.2f); }, 10.0f), 0);
}

TEST_F(NavMeshAgentTest, ResettingThePathForgetsTheDestination) {
    MakeGround();
    NavMeshAgent* agent = MakeAgent({-10, 0, 0});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Step(60);
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    Step(60);
    const Vector3 halted = agent->transform()->position();
    Step(30);
    EXPECT_LT(FlatDistance(agent->transform()->position(), halted), 0.01f);
    // With no destination set, destination() reads as the agent's own position.
    EXPECT_LT(FlatDistance(agent->destination(), halted), 0.01f);
    // One second of walking from -10 cannot get past 0, so a larger x would mean the agent walked
    // on after the reset.
    EXPECT_LT(halted.x, 0.0f);
}

TEST_F(NavMeshAgentTest, WarpingMovesAtOnceAndForgetsThePath) {
    MakeGround();
    NavMeshAgent* agent = MakeAgent({-10, 0, 0});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Step(10);
    ASSERT_TRUE(agent->Warp({0, 0, 8}));
    EXPECT_LT(FlatDistance(agent->transform()->position(), {0, 0, 8}), 0.01f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->Warp({200, 0, 0})) << "no mesh there";
    EXPECT_LT(FlatDistance(agent->transform()->position(), {0, 0, 8}), 0.01f);
    // A path that was still remembered would carry the agent off towards x = 10 in these frames.
    Step(30);
    EXPECT_LT(FlatDistance(agent->transform()->position(), {0, 0, 8}), 0.05f);
}

TEST_F(NavMeshAgentTest, MovingTheTransformKeepsTheDestination) {
    MakeGround();
    NavMeshAgent* agent = MakeAgent({-10, 0, 0});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Step(30);
    // Unlike Warp, setting the transform keeps the destination, and the agent plans again from the
    // new place.
    agent->transform()->setPosition({0, 0, 10});
    Step(1);
    EXPECT_LT(FlatDistance(agent->transform()->position(), {0, 0, 10}), 0.2f)
        << "walks on from where it was put";
    EXPECT_GT(RunUntil([&] { return Near(agent, {10, 0, 0}, 0.2f); }, 10.0f), 0);
}

TEST_F(NavMeshAgentTest, SpeedAndAccelerationBoundTheWalk) {
    MakeGround();
    NavMeshAgent* agent = MakeAgent({-15, 0, 0});
    agent->setSpeed(2.0f);
    agent->setAcceleration(4.0f);
    ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    Step(1);
    float fastest = 0;
    float previous = glm::length(agent->velocity());
    float sharpest = 0;
    for (int i = 0; i < 300; ++i) {
        Step(1);
        const float speed = glm::length(agent->velocity());
        fastest = std::max(fastest, speed);
        // Only gains in speed count: when the agent slows down the difference is negative and the
        // maximum drops it. At 4 per second squared a frame adds at most about 0.067.
        sharpest = std::max(sharpest, (speed - previous) / kFrame);
        previous = speed;
    }
    EXPECT_LE(fastest, 2.0f + 1e-3f);
    EXPECT_GT(fastest, 1.9f);
    EXPECT_LE(sharpest, 4.0f + 0.05f);
    // Five seconds at up to 2 units per second, half a second of it speeding up.
    const float covered = agent->transform()->position().x + 15;
    // Speeding up covers 0.5 units and the other 4.5 seconds at 2 cover 9, so about 9.5 is
    // expected.
    EXPECT_LE(covered, 10.0f);
    EXPECT_GT(covered, 8.5f);
}

TEST_F(NavMeshAgentTest, TheTransformTurnsTowardTheVelocityAtTheAngularSpeed) {
    MakeGround();
    NavMeshAgent* turning = MakeAgent({0, 0, -5}, 0.5f, "Turning");
    NavMeshAgent* fixed = MakeAgent({0, 0, 5}, 0.5f, "Fixed");
    turning->setAngularSpeed(90.0f);
    fixed->setUpdateRotation(false);
    ASSERT_TRUE(turning->SetDestination({15, 0, -5}));  // along +X, a right angle from its forward
    ASSERT_TRUE(fixed->SetDestination({15, 0, 5}));
    Step(1);
    float previous = math::Angle(turning->transform()->forward(), Vector3{1, 0, 0});
    for (int i = 0; i < 30; ++i) {
        Step(1);
        const float angle = math::Angle(turning->transform()->forward(), Vector3{1, 0, 0});
        EXPECT_GE(angle, previous - 90.0f * kFrame - 0.01f) << "turns no faster than 90 degrees per second";
        previous = angle;
    }
    // Thirty frames at 1.5 degrees each take 45 off the right angle, which leaves about 45.
    EXPECT_GT(previous, 30.0f) << "half a second at 90 per second is not enough for a right angle";
    Step(60);
    EXPECT_LT(math::Angle(turning->transform()->forward(), Vector3{1, 0, 0}), 1.0f);
    // Still facing +Z while it has moved along +X: setUpdateRotation(false) stops the turning, not
    // the walking.
    EXPECT_LT(math::Angle(fixed->transform()->forward(), Vector3{0, 0, 1}), 1e-3f);
    EXPECT_GT(fixed->transform()->position().x, 1.0f);
}

TEST_F(NavMeshAgentTest, LongFramesAreCutIntoStepsSoTheCrowdKeepsTogether) {
    MakeGround();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 16; ++i)
        agents.push_back(
            MakeAgent({-12 + static_cast<float>(i % 4) * 1.2f, 0, static_cast<float>(i / 4) * 1.2f}, 0.4f));
    // Walks in a lane of its own, away from the group, so that its stop shows overshooting without
    // other agents pushing it.
    NavMeshAgent* lone = MakeAgent({-10, 0, -10}, 0.4f, "Lone");
    Step(1);
    for (NavMeshAgent* agent : agents)
        ASSERT_TRUE(agent->SetDestination({10, 0, 2}));
    ASSERT_TRUE(lone->SetDestination({10, 0, -10}));

    // Frames of a third of a second, the longest the engine runs.
    const float frame = 1.0f / 3.0f;
    // Taken as one step, such a frame would move an agent up to 3.5 / 3 = 1.17 units, more than a
    // body's width of 0.8, and agents could pass through one another.
    float closest = MinimumSpacing(agents);
    RunUntil([] { return false; }, 12.0f, frame,
             [&] { closest = std::min(closest, MinimumSpacing(agents)); });
    EXPECT_GE(closest, 0.8f - kPressTolerance);
    for (NavMeshAgent* agent : agents)
        EXPECT_LT(FlatDistance(agent->transform()->position(), {10, 0, 2}), 3.0f);
    EXPECT_LT(FlatDistance(lone->transform()->position(), {10, 0, -10}), 0.2f)
        << "it settles, not overshoots";
}

TEST_F(WalledGround, RemainingDistanceFollowsThePath) {
    NavMeshAgent* agent = MakeAgent(kStart);
    EXPECT_EQ(agent->remainingDistance(), 0.0f) << "no destination";
    ASSERT_TRUE(agent->SetDestination(kGoal));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_EQ(agent->remainingDistance(), kInf) << "not known while the path is pending";
    Step(1);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    // Either way around the wall is about as long; the agent's own plan may take the other one.
    const float full = agent->remainingDistance();
    EXPECT_NEAR(full, PathLength(agent->transform()->position(), kGoal), 1.0f);
    float walked = 0;
    Vector3 last = agent->transform()->position();
    // Ten samples of half a second cover at most 17.5 units of the roughly 27, so the agent is
    // still walking at the last one.
    for (int i = 0; i < 10; ++i) {
        Step(30);
        // Sums straight pieces between samples. Around a corner a piece is a little shorter than
        // the way walked, which the tolerance of 0.5 allows for.
        walked += FlatDistance(agent->transform()->position(), last);
        last = agent->transform()->position();
        EXPECT_NEAR(agent->remainingDistance(), full - walked, 0.5f) << "after " << (i + 1) * 0.5f << " s";
    }
}

TEST_F(NavMeshAgentTest, AnObstacleCarvedUnderAnAgentPutsItBesideTheObstacle) {
    MakeGround();
    NavMeshAgent* agent = MakeAgent({0.3f, 0, 0});
    // Lets the agent take its place on the mesh first, so that the box comes up under one already
    // standing there.
    Step(1);
    MakeBox({0, 0, 0}, {2, 1, 2});
    Step(3);
    EXPECT_TRUE(agent->isOnNavMesh());
    const Vector3 p = agent->transform()->position();
    // Half the box is 1 and the radius adds 0.5, so the free mesh starts near 1.5; the larger axis
    // distance works for whichever side the agent is moved to.
    EXPECT_GE(std::max(std::fabs(p.x), std::fabs(p.z)), 1.3f);
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    EXPECT_GT(RunUntil([&] { return Near(agent, {8, 0, 0}, 0.2f); }, 10.0f), 0);
}

TEST_F(NavMeshAgentTest, TheCrowdGrowsForManyAndForWideAgents) {
    MakeGround(60);
    std::vector<NavMeshAgent*> agents;
    // Fills 15 rows of 20, 2.5 apart, from z = -25 up to z = 10, which keeps the wide agent at z =
    // 20 clear of them.
    for (int i = 0; i < 300; ++i)
        agents.push_back(MakeAgent(
            {-25 + static_cast<float>(i % 20) * 2.5f, 0, -25 + static_cast<float>(i / 20) * 2.5f}, 0.4f));
    NavMeshAgent* wide = MakeAgent({20, 0, 20}, 2.5f, "Wide");
    Step(1);
    EXPECT_EQ(nav().placedAgentCount(), 301);
    ASSERT_TRUE(agents.front()->SetDestination({-25, 0, 20}));
    // One agent of the grid stands on exactly this point: column 18 gives x = -25 + 45 = 20 and
    // row 14 gives z = -25 + 35 = 10. The wide agent arrives only if that one makes room.
    ASSERT_TRUE(wide->SetDestination({20, 0, 10}));
    EXPECT_GT(RunUntil(
                  [&] {
                      return Near(agents.front(), {-25, 0, 20}, 0.3f) && Near(wide, {20, 0, 10}, 0.3f);
                  },
                  30.0f),
              0);
}

TEST_F(NavMeshAgentTest, ADisabledAgentLeavesTheCrowdAndRefusesDestinations) {
    MakeGround();
    NavMeshAgent* agent = MakeAgent({0, 0, 0});
    Step(1);
    agent->setEnabled(false);
    // No frame is stepped in between: disabling takes the agent out of the crowd at once, and
    // enabling below puts it back the same way.
    EXPECT_EQ(nav().placedAgentCount(), 0);
    {
        LogCapture log;
        EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
        EXPECT_EQ(log.Count("[WARNING]"), 1);
    }
    agent->setEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_GT(RunUntil([&] { return Near(agent, {5, 0, 0}, 0.2f); }, 5.0f), 0);
}

TEST_F(NavMeshAgentTest, AgentsWalkInScaledTime) {
    MakeGround();
    NavMeshAgent* agent = MakeAgent({-10, 0, 0});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Step(30);
    const Vector3 before = agent->transform()->position();
    Time::setTimeScale(0);
    Step(60);
    EXPECT_EQ(agent->transform()->position(), before) << "a time scale of 0 holds the crowd";
    // The agent is held, but one frame is enough for the box to cut the mesh, so that work does
    // not wait for game time.
    MakeBox({0, 0, 0}, {2, 1, 2});
    Step(1);
    EXPECT_FALSE(Walkable({0, 0, 0})) << "obstacles still reach the mesh";
    Time::setTimeScale(2);
    // Counts frame seconds, not game time: 19 / 3.5 = 5.4 seconds of walking take 2.7 at double
    // speed, and the extra 0.6 in the bound covers the detour around the box.
    const float took = RunUntil([&] { return Near(agent, {10, 0, 0}, 0.2f); }, 10.0f);
    // Put back before the ASSERT, which leaves the test when it fails and would skip this line.
    Time::setTimeScale(1);
    ASSERT_GT(took, 0);
    // About 19 units at 3.5 per second of game time, run twice as fast.
    EXPECT_LT(took, 19.0f / 3.5f / 2.0f + 0.6f);
}
