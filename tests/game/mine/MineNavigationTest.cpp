// The ground the machines walk on around a mine: a mine started again on a store of dug blocks
// has exactly the walkable area of the same mine dug in play, gaps and paths through them
// included.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include "tests/game/mine/MineTestSupport.h"

namespace {

using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vector3;
using game::StoneBlock;
using game::StoneMineManager;

// What an agent may walk on: for each point of a grid over the mine, whether the mesh lies right
// under it; and the path from outside the mine to its centre.
struct Walkable {
    std::vector<bool> onMesh;
    NavMeshPathStatus toCentre = NavMeshPathStatus::PathInvalid;
    float pathLength = 0;
    int walkablePoints = 0;
};

constexpr float kReach = 6.5f;  // past the outer ring (radius 4, blocks of 1)
constexpr float kSpacing = 0.125f;
const Vector3 kOutside(0, 0, 9);

Walkable Survey() {
    Walkable survey;
    for (float z = -kReach; z <= kReach; z += kSpacing) {
        for (float x = -kReach; x <= kReach; x += kSpacing) {
            NavMeshHit hit;
            const bool on = NavMesh::SamplePosition({x, 0, z}, hit, 0.5f) &&
                            std::abs(hit.position.x - x) < 1e-3f && std::abs(hit.position.z - z) < 1e-3f;
            survey.onMesh.push_back(on);
            survey.walkablePoints += on ? 1 : 0;
        }
    }
    NavMeshPath path;
    NavMesh::CalculatePath(kOutside, {0, 0, 0}, path);
    survey.toCentre = path.status();
    survey.pathLength = path.length();
    return survey;
}

class MineNavigation : public mine_test::MineTest {
  protected:
    // The level's order: the ground first, baked at its start, then the mine (three rings from
    // radius 2) restored from the store at its start.
    StoneMineManager* StartMine() {
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        engine::NavMeshSurface* surface = ground->AddComponent<engine::NavMeshSurface>();
        engine::NavGeometry geometry;
        geometry.AddQuad({0, 0, 0}, {30, 30});
        surface->setSourceGeometry(std::move(geometry));
        StoneMineManager* mine = BuildAndStart(Tiny(3, 2));
        Step(3);
        return mine;
    }

    // A corridor three blocks wide through every ring toward +z (a machine needs more than one
    // block's width), and a few blocks here and there.
    static std::vector<StoneBlock*> ToDig(const StoneMineManager& mine) {
        std::vector<StoneBlock*> blocks;
        const int rings[] = {12, 18, 25};
        for (int ring = 0; ring < 3; ++ring) {
            for (int place : {rings[ring] - 1, 0, 1})
                blocks.push_back(BlockAt(mine, ring, place));
        }
        blocks.push_back(BlockAt(mine, 2, 7));
        blocks.push_back(BlockAt(mine, 1, 9));
        blocks.push_back(BlockAt(mine, 0, 5));
        blocks.push_back(BlockAt(mine, 2, 16));
        blocks.push_back(BlockAt(mine, 2, 17));
        return blocks;
    }
};

TEST_F(MineNavigation, AMineReopenedWithDugBlocksHasTheWalkableAreaOfOneDugInPlay) {
    StoneMineManager* mine = StartMine();
    const Walkable whole = Survey();
    EXPECT_NE(whole.toCentre, NavMeshPathStatus::PathComplete) << "the rings close the centre off";

    for (StoneBlock* block : ToDig(*mine)) {
        ASSERT_NE(block, nullptr);
        HitTimes(*block, 2);
        ASSERT_TRUE(block->IsDestroyed());
    }
    Step(3);
    const Walkable dugInPlay = Survey();
    EXPECT_EQ(dugInPlay.toCentre, NavMeshPathStatus::PathComplete) << "the corridor leads to the centre";
    EXPECT_GT(dugInPlay.walkablePoints, whole.walkablePoints);

    Restart();
    StoneMineManager* reopened = StartMine();
    int destroyed = 0;
    for (const auto& ref : reopened->stoneBlocks())
        destroyed += ref->IsDestroyed() ? 1 : 0;
    ASSERT_EQ(destroyed, static_cast<int>(ToDig(*reopened).size()));
    const Walkable dugBefore = Survey();
    EXPECT_EQ(dugBefore.walkablePoints, dugInPlay.walkablePoints);
    EXPECT_TRUE(dugBefore.onMesh == dugInPlay.onMesh) << "the same points are walkable";
    EXPECT_EQ(dugBefore.toCentre, NavMeshPathStatus::PathComplete);
    EXPECT_FLOAT_EQ(dugBefore.pathLength, dugInPlay.pathLength);
}

}  // namespace
