#include "engine/nav/NavMeshObstacle.h"

#include <gtest/gtest.h>

#include "tests/engine/nav/NavTestScene.h"

using namespace engine;
using nav_test::NavScene;

namespace {
using Carving = NavScene;
}  // namespace

TEST_F(Carving, AnObstacleAtTheBakeIsCutOutGrownByTheAgentRadius) {
    MakeBox({0, 0, 0}, {2, 1, 2});
    MakeGround();
    EXPECT_EQ(nav().carvedObstacleCount(), 1);
    // Box half width 1 plus radius 0.5: the mesh starts 1.5 from the centre.
    EXPECT_FALSE(Walkable({0, 0, 0}, 1.3f));
    EXPECT_FALSE(Walkable({1.3f, 0, 0}));
    EXPECT_TRUE(Walkable({1.8f, 0, 0}));
    EXPECT_TRUE(Walkable({0, 0, -1.8f}));
    EXPECT_TRUE(Walkable({5, 0, 5}));
}

namespace {

// Switches an obstacle off from inside a frame's updates.
class SwitchOff : public Component {
  public:
    NavMeshObstacle* target = nullptr;
    void Update() override {
        if (target != nullptr) target->setEnabled(false);
        target = nullptr;
    }
};

}  // namespace

TEST_F(Carving, AnObstacleEnabledAfterTheBakeIsCutInAtTheNextNavigationStep) {
    MakeGround();
    NavMeshObstacle* block = MakeBox({3, 0, 3}, {2, 1, 2});
    EXPECT_TRUE(Walkable({3, 0, 3})) << "not before the navigation step";
    Step(1);
    EXPECT_TRUE(block->isCarved());
    EXPECT_FALSE(Walkable({3, 0, 3}));
    EXPECT_EQ(nav().carvedObstacleCount(), 1);
}

TEST_F(Carving, SwitchingAnObstacleOffInAnUpdateOpensTheMeshInThatSameFrame) {
    NavMeshObstacle* block = MakeBox({3, 0, 3}, {2, 1, 2});
    MakeGround();
    GameObject::Create("Switch")->AddComponent<SwitchOff>()->target = block;
    ASSERT_FALSE(Walkable({3, 0, 3}));
    Step(1);
    EXPECT_TRUE(Walkable({3, 0, 3}));
    EXPECT_EQ(nav().carvedObstacleCount(), 0);
}

TEST_F(Carving, EveryWayOfTakingAnObstacleAwayGivesItsSpaceBack) {
    struct Case {
        std::string name;
        std::function<void(NavMeshObstacle&)> takeAway;
    };
    const std::vector<Case> cases = {
        {"disable", [](NavMeshObstacle& o) { o.setEnabled(false); }},
        {"deactivate its object", [](NavMeshObstacle& o) { o.gameObject()->SetActive(false); }},
        {"destroy its object", [](NavMeshObstacle& o) { Destroy(o.gameObject()); }},
        {"destroy the component", [](NavMeshObstacle& o) { Destroy(&o); }},
        {"stop carving", [](NavMeshObstacle& o) { o.setCarving(false); }},
    };
    MakeGround();
    for (const Case& c : cases) {
        NavMeshObstacle* block = MakeBox({-4, 0, 4}, {2, 1, 2});
        const WeakRef<GameObject> holder(block->gameObject());
        Step(1);
        ASSERT_FALSE(Walkable({-4, 0, 4})) << c.name;
        c.takeAway(*block);
        // A destroyed object leaves at the end of its frame, so the mesh opens a step later.
        Step(2);
        EXPECT_TRUE(Walkable({-4, 0, 4})) << c.name;
        EXPECT_EQ(nav().carvedObstacleCount(), 0) << c.name;
        if (GameObject* left = holder.get()) DestroyImmediate(left);
        Step(1);
    }
}

TEST_F(Carving, ATurnedBoxIsCutAlongItsOwnAxes) {
    MakeGround();
    // A 12 x 1 wall turned 30 degrees: its long axis runs along (cos 30, 0, -sin 30).
    MakeBox({0, 0, 0}, {12, 1, 1}, 30);
    Step(1);
    const float c = std::cos(30 * math::kDeg2Rad);
    const float s = std::sin(30 * math::kDeg2Rad);
    for (float along : {-5.0f, -3.0f, 3.0f, 5.0f}) {
        EXPECT_FALSE(Walkable({along * c, 0, -along * s})) << "on the wall, " << along << " along it";
        EXPECT_TRUE(Walkable({along * c, 0, along * s})) << "on its mirror image, " << along << " along it";
    }
}

TEST_F(Carving, AnObstacleCarvesAgainOnceItHasMovedPastItsThreshold) {
    MakeGround();
    NavMeshObstacle* block = MakeBox({0, 0, 0}, {2, 1, 2});
    block->setCarvingMoveThreshold(0.5f);
    Step(1);
    block->transform()->Translate({0.3f, 0, 0}, Space::World);
    Step(1);
    EXPECT_TRUE(Walkable({-1.7f, 0, 0})) << "a small drift is not carved again";
    block->transform()->Translate({0.4f, 0, 0}, Space::World);
    Step(1);
    EXPECT_FALSE(Walkable({1.9f, 0, 0})) << "carved where it is now";
    EXPECT_TRUE(Walkable({-1.1f, 0, 0})) << "and no longer where it was";
    block->transform()->setPosition({8, 0.5f, 8});
    Step(1);
    EXPECT_FALSE(Walkable({8, 0, 8}));
    EXPECT_TRUE(Walkable({0, 0, 0}));
}

TEST_F(Carving, ChangingTheBoxChangesTheCut) {
    MakeGround();
    NavMeshObstacle* block = MakeBox({0, 0, 0}, {2, 1, 2});
    Step(1);
    ASSERT_TRUE(Walkable({3, 0, 0}));
    block->setSize({6, 1, 2});
    Step(1);
    EXPECT_FALSE(Walkable({3, 0, 0}));
    block->setCenter({5, 0, 0});
    Step(1);
    EXPECT_FALSE(Walkable({7, 0, 0}));
    EXPECT_TRUE(Walkable({-2.5f, 0, 0}));
}

TEST_F(Carving, ABoxLongerThanATileIsCutAlongItsWholeLength) {
    MakeGround(60);
    MakeBox({0, 0, 0}, {50, 1, 1});
    MakeBox({0, 0, 10}, {1, 1, 40}, 45);
    Step(1);
    for (float x = -24; x <= 24; x += 2)
        EXPECT_FALSE(Walkable({x, 0, 0})) << "x = " << x;
    for (float d = -13; d <= 13; d += 2)
        EXPECT_FALSE(Walkable({d * 0.7071f, 0, 10 + d * 0.7071f})) << "d = " << d;
}

TEST_F(Carving, HundredsOfObstaclesInOneFrameAreAllCutIn) {
    // More than the tile cache takes in one batch of requests or of tile rebuilds.
    MakeGround(120);
    std::vector<Vector3> spots;
    for (int i = 0; i < 400; ++i)
        spots.push_back(
            {-57.0f + static_cast<float>(i % 20) * 6.0f, 0, -57.0f + static_cast<float>(i / 20) * 6.0f});
    for (const Vector3& p : spots)
        MakeBox(p, {1, 1, 1});
    Step(1);
    EXPECT_EQ(nav().carvedObstacleCount(), 400);
    for (const Vector3& p : spots)
        EXPECT_FALSE(Walkable(p)) << p.x << ", " << p.z;
    EXPECT_TRUE(Walkable({-54, 0, -54}));
}

TEST_F(Carving, TheMeshMakesRoomWhenTheSceneOutgrowsItsObstacleSlots) {
    NavMeshSurface* surface = MakeGround(40, /*bakeNow=*/false);
    surface->settings().obstacleCapacity = 8;
    MakeBox({-15, 0, -15}, {1, 1, 1});
    NavMeshAgent* agent = MakeAgent({-15, 0, 16});
    Step(1);
    const int slots = nav().obstacleCapacity();
    ASSERT_GE(slots, 8);
    ASSERT_LT(slots, 100);
    ASSERT_TRUE(agent->SetDestination({15, 0, 16}));
    std::vector<Vector3> spots;
    for (int i = 0; i < 100; ++i)
        spots.push_back(
            {-14.0f + static_cast<float>(i % 10) * 3.0f, 0, -12.0f + static_cast<float>(i / 10) * 2.5f});
    for (const Vector3& p : spots)
        MakeBox(p, {1, 1, 1});
    Step(1);
    EXPECT_GT(nav().obstacleCapacity(), 101);
    EXPECT_EQ(nav().carvedObstacleCount(), 101);
    for (const Vector3& p : spots)
        EXPECT_FALSE(Walkable(p));
    EXPECT_FALSE(Walkable({-15, 0, -15}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_GT(RunUntil([&] { return Near(agent, {15, 0, 16}, 0.2f); }, 20.0f), 0) << "the agent walks on";
}

TEST_F(Carving, ObstaclesWithoutAMeshWaitForTheBake) {
    NavMeshObstacle* gone = MakeBox({4, 0, 0}, {2, 1, 2});
    NavMeshObstacle* moved = MakeBox({-4, 0, 0}, {2, 1, 2});
    Step(3);
    gone->setEnabled(false);
    moved->transform()->setPosition({-4, 0.5f, 8});
    MakeGround();
    EXPECT_TRUE(Walkable({4, 0, 0}));
    EXPECT_TRUE(Walkable({-4, 0, 0}));
    EXPECT_FALSE(Walkable({-4, 0, 8}));
    EXPECT_EQ(nav().carvedObstacleCount(), 1);
}
