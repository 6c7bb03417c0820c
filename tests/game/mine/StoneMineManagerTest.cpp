#include "game/mine/StoneMineManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "tests/game/mine/MineTestSupport.h"

using namespace game;
using engine::Vector3;
using mine_test::MineTest;

namespace {

using NearestBlock = MineTest;
using Reachability = MineTest;

// Yaw that turns a block's forward axis (+Z) toward the direction (x, z).
float Facing(float x, float z) {
    return std::atan2(x, z) * engine::math::kRad2Deg;
}

}  // namespace

TEST_F(Reachability, TheOuterRingIsOpenAndEveryInnerRingIsHiddenBehindIt) {
    StoneMineManager* mine = BuildAndStart(Tiny(3));
    int outer = 0;
    for (const auto& ref : mine->stoneBlocks()) {
        const StoneBlock& block = *ref;
        const bool isOuter = block.myRawIndex == 2;
        outer += isOuter ? 1 : 0;
        EXPECT_EQ(block.IsReachable(), isOuter) << block.lifeKey();
    }
    EXPECT_GT(outer, 0);
}

TEST_F(Reachability, DestroyingTheBlockInFrontOpensTheOneBehind) {
    StoneMineManager* mine = BuildAndStart(Tiny(2));
    StoneBlock* rear = BlockAt(*mine, 0, 0);
    ASSERT_FALSE(rear->IsReachable());
    // Whatever the front ray meets is in front; dig it away.
    const Vector3 origin = rear->transform()->position() + Vector3(0, StoneBlock::kReachRayHeight, 0);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(origin, rear->transform()->forward(), hit,
                                         StoneBlock::kReachRayLength, rear->stoneBlockCheckMask));
    StoneBlock* front = hit.collider->GetComponent<StoneBlock>();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->myRawIndex, 1);
    EXPECT_TRUE(front->IsReachable());
    HitTimes(*front, front->blockLifeStrength - 1);
    EXPECT_FALSE(rear->IsReachable()) << "a worn front block still hides the one behind";
    front->Mine(1);
    EXPECT_TRUE(rear->IsReachable());
}

TEST_F(Reachability, OnlyTheCheckedLayersBlockTheFrontRay) {
    StoneMineManager* mine = EmptyMine();
    StoneBlock* block = PlaceBlock(*mine, Vector3(0, 0, 0), 0);
    Step();
    // A machine (on the default layer) standing right in front does not hide the block.
    engine::GameObject* machine = engine::GameObject::Create("Machine");
    machine->transform()->setPosition(Vector3(0, 0.5f, 1.2f));
    machine->AddComponent<engine::BoxCollider>()->setSize(Vector3(0.6f, 1, 0.6f));
    EXPECT_TRUE(block->IsReachable());
    // A block there does; so does anything else once the mask takes every layer.
    block->stoneBlockCheckMask = engine::kAllLayers;
    EXPECT_FALSE(block->IsReachable());
    block->stoneBlockCheckMask = engine::LayerMask::MaskOf(StoneMineGenerator::StoneBlockLayer());
    machine->SetActive(false);
    PlaceBlock(*mine, Vector3(0, 0, 1.4f), 0);
    EXPECT_FALSE(block->IsReachable());
}

TEST_F(Reachability, ABlockFartherThanTheRayInFrontLeavesItOpen) {
    StoneMineManager* mine = EmptyMine();
    StoneBlock* block = PlaceBlock(*mine, Vector3(0, 0, 0), 0);
    // The ray runs 1.5 from the block's middle: a face at 1.6 is out of its reach, one at 1.4 is not.
    StoneBlock* far = PlaceBlock(*mine, Vector3(0, 0, 2.1f), 0);
    EXPECT_TRUE(block->IsReachable());
    far->transform()->setPosition(Vector3(0, 0, 1.9f));
    EXPECT_FALSE(block->IsReachable());
    // Behind it or beside it does not count.
    far->transform()->setPosition(Vector3(0, 0, -1.2f));
    EXPECT_TRUE(block->IsReachable());
    far->transform()->setPosition(Vector3(1.2f, 0, 0));
    EXPECT_TRUE(block->IsReachable());
}

TEST_F(NearestBlock, EqualDistancesGoToTheBlockThePhysicsQueryListsFirst) {
    // The query lists colliders in creation order; try both orders.
    for (bool eastFirst : {true, false}) {
        StoneMineManager* mine = EmptyMine();
        const Vector3 east(3, 0, 0), west(-3, 0, 0);
        StoneBlock* first = PlaceBlock(*mine, eastFirst ? east : west, eastFirst ? 90.0f : -90.0f);
        StoneBlock* second = PlaceBlock(*mine, eastFirst ? west : east, eastFirst ? -90.0f : 90.0f);
        ASSERT_TRUE(first->IsReachable());
        ASSERT_TRUE(second->IsReachable());
        const std::vector<engine::Collider*> listed = engine::Physics::OverlapSphere(Vector3(0, 0, 0), 5);
        ASSERT_EQ(listed.size(), 2u);
        ASSERT_EQ(listed.front()->GetComponent<StoneBlock>(), first);
        EXPECT_EQ(mine->GetNearestBlockStoneToMine(Vector3(0, 0, 0), 5), first)
            << (eastFirst ? "east" : "west");
        FreshStart();
    }
}

TEST_F(NearestBlock, TheNearestWinsWhateverTheQueryOrder) {
    struct Case {
        std::string name;
        std::vector<Vector3> feet;  // in creation order
        int nearest;
    };
    const std::vector<Case> cases = {
        {"nearest first", {{2, 0, 0}, {0, 0, 3}, {-4, 0, 0}}, 0},
        {"nearest last", {{-4, 0, 0}, {0, 0, 3}, {2, 0, 0}}, 2},
        {"nearest between", {{0, 0, -4.5f}, {0, 0, 2.5f}, {3.5f, 0, 0}}, 1},
        {"a near miss by a hair", {{3.0001f, 0, 0}, {0, 0, 3}}, 1},
    };
    for (const Case& c : cases) {
        StoneMineManager* mine = EmptyMine();
        std::vector<StoneBlock*> blocks;
        for (const Vector3& foot : c.feet)
            blocks.push_back(PlaceBlock(*mine, foot, Facing(foot.x, foot.z)));
        EXPECT_EQ(mine->GetNearestBlockStoneToMine(Vector3(0, 0, 0), 6),
                  blocks[static_cast<size_t>(c.nearest)])
            << c.name;
        FreshStart();
    }
}

TEST_F(NearestBlock, ClaimedDestroyedAndHiddenBlocksAreNeverReturnedEvenWhenNearest) {
    StoneMineManager* mine = EmptyMine();
    StoneBlock* nearest = PlaceBlock(*mine, Vector3(1.5f, 0, 0), 90);
    StoneBlock* middle = PlaceBlock(*mine, Vector3(0, 0, 2.5f), 0);
    StoneBlock* farthest = PlaceBlock(*mine, Vector3(-3.5f, 0, 0), -90);
    Step();
    StandInMiner* machine = engine::GameObject::Create("Machine")->AddComponent<StandInMiner>();
    const Vector3 here(0, 0, 0);
    ASSERT_EQ(mine->GetNearestBlockStoneToMine(here, 5), nearest);

    nearest->MinionUnitStartMining(machine);
    EXPECT_EQ(mine->GetNearestBlockStoneToMine(here, 5), middle) << "claimed";
    middle->MinionUnitStartMining(machine);
    EXPECT_EQ(mine->GetNearestBlockStoneToMine(here, 5), farthest);
    farthest->MinionUnitStartMining(machine);
    EXPECT_EQ(mine->GetNearestBlockStoneToMine(here, 5), nullptr) << "every block claimed";

    nearest->MinionUnitLeave();
    middle->MinionUnitLeave();
    farthest->MinionUnitLeave();
    HitTimes(*nearest, nearest->blockLifeStrength);
    EXPECT_EQ(mine->GetNearestBlockStoneToMine(here, 5), middle) << "destroyed";

    // A block put right in front of the middle one hides it; that new block stands farther away.
    StoneBlock* cover = PlaceBlock(*mine, Vector3(0, 0, 3.6f), 0);
    EXPECT_FALSE(middle->IsReachable());
    EXPECT_EQ(mine->GetNearestBlockStoneToMine(here, 5), farthest) << "hidden";
    EXPECT_NE(cover, nullptr);
}

TEST_F(NearestBlock, CollidersWithoutABlockAndBlocksOutOfReachAreIgnored) {
    StoneMineManager* mine = EmptyMine();
    engine::GameObject* rock = engine::GameObject::Create("Rock");
    rock->transform()->setPosition(Vector3(0.5f, 0.5f, 0));
    rock->AddComponent<engine::BoxCollider>();
    StoneBlock* block = PlaceBlock(*mine, Vector3(0, 0, 4), 0);
    const Vector3 here(0, 0, 0);
    EXPECT_EQ(mine->GetNearestBlockStoneToMine(here, 5), block);
    // The block's box begins 3.5 from here: a ball of 3.5 touches it, a smaller one does not.
    EXPECT_EQ(mine->GetNearestBlockStoneToMine(here, 3.5f), block);
    EXPECT_EQ(mine->GetNearestBlockStoneToMine(here, 3.4f), nullptr);
    EXPECT_EQ(mine->GetNearestBlockStoneToMine(here, 0), nullptr);
}

TEST_F(NearestBlock, OnAGeneratedMineTheSearchFindsTheNearestBlockOfTheOpenRing) {
    StoneMineManager* mine = BuildAndStart(Tiny(3));
    // Standing outside the mine, in front of the outer ring's first block.
    StoneBlock* facing = BlockAt(*mine, 2, 0);
    const Vector3 standing = facing->miningPoint->position();
    EXPECT_EQ(mine->GetNearestBlockStoneToMine(standing, 5), facing);
    // Standing at the centre only inner rings are near, and all are hidden.
    EXPECT_EQ(mine->GetNearestBlockStoneToMine(Vector3(0, 0, 0), 2.6f), nullptr);
    // Every answer is a free, reachable block, and none is nearer among those.
    facing->MinionUnitStartMining(engine::GameObject::Create("Machine")->AddComponent<StandInMiner>());
    StoneBlock* next = mine->GetNearestBlockStoneToMine(standing, 5);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsReachable());
    EXPECT_EQ(next->myRawIndex, 2);
    const float best = glm::distance(next->transform()->position(), standing);
    for (const auto& ref : mine->stoneBlocks()) {
        const StoneBlock& other = *ref;
        if (&other == next || &other == facing || !other.IsReachable()) continue;
        EXPECT_GE(glm::distance(other.transform()->position(), standing), best) << other.lifeKey();
    }
}

TEST_F(NearestBlock, BlocksSharingASavedLifeKeyAreReportedAtTheStart) {
    StoneMineManager* mine = EmptyMine();
    PlaceBlock(*mine, Vector3(0, 0, 0), 0)->SetReference(4, 2);
    PlaceBlock(*mine, Vector3(3, 0, 0), 0)->SetReference(4, 2);
    engine::LogCapture log;
    Step();
    EXPECT_TRUE(log.Contains("[ERROR]"));
    EXPECT_TRUE(log.Contains("share a saved-life key"));
}

namespace {
using MineProgress = MineTest;

// What a listener of the mine saw: every progress report and the clearings.
struct ProgressLog {
    explicit ProgressLog(StoneMineManager& mine) {
        mine.onProgress.Add(engine::Delegate<void(int, int)>(this, [this](int destroyed, int total) {
            reports.push_back({destroyed, total});
        }));
        mine.onMineCleared.Add(engine::Delegate<void()>(&cleared, [this] { ++cleared; }));
    }
    std::vector<std::pair<int, int>> reports;
    int cleared = 0;
};
}  // namespace

TEST_F(MineProgress, EveryDestroyedBlockIsReportedAndTheLastOneClearsTheMineOnce) {
    StoneMineManager* mine = Build(Tiny(1, 2));
    ProgressLog log(*mine);
    Step();
    const int total = mine->BlockCount();
    ASSERT_GT(total, 1);
    ASSERT_EQ(log.reports.size(), 1u);
    EXPECT_EQ(log.reports[0], std::make_pair(0, total));

    // A hit that leaves the block standing reports nothing.
    StoneBlock* first = mine->stoneBlocks()[0].get();
    first->Mine(1);
    EXPECT_EQ(log.reports.size(), 1u);
    for (const auto& ref : mine->stoneBlocks())
        HitTimes(*ref, 2);
    EXPECT_EQ(mine->DestroyedBlockCount(), total);
    ASSERT_EQ(log.reports.size(), static_cast<size_t>(total) + 1);
    EXPECT_EQ(log.reports.back(), std::make_pair(total, total));
    EXPECT_EQ(log.cleared, 1);
    // Hits on destroyed blocks change nothing.
    first->Mine(5);
    EXPECT_EQ(mine->DestroyedBlockCount(), total);
    EXPECT_EQ(log.cleared, 1);
}

TEST_F(MineProgress, ARestoredMineStartsWithItsDestroyedBlocksAndAnEmptyOneClearsAtOnce) {
    StoneMineManager* mine = BuildAndStart(Tiny(1, 1));
    const int total = mine->BlockCount();
    HitTimes(*mine->stoneBlocks()[0], 1);
    HitTimes(*mine->stoneBlocks()[1], 1);
    Restart();
    mine = Build(Tiny(1, 1));
    ProgressLog halfDug(*mine);
    Step();
    ASSERT_EQ(halfDug.reports.size(), 1u);
    EXPECT_EQ(halfDug.reports[0], std::make_pair(2, total));
    EXPECT_EQ(halfDug.cleared, 0);

    for (const auto& ref : mine->stoneBlocks())
        HitTimes(*ref, 1);
    Restart();
    // Quit with the mine dug out: the next start reaches the mine's end again rather than
    // leaving the player before an empty mine.
    mine = Build(Tiny(1, 1));
    ProgressLog dugOut(*mine);
    Step();
    EXPECT_EQ(dugOut.reports[0], std::make_pair(total, total));
    EXPECT_EQ(dugOut.cleared, 1);
}

TEST_F(MineProgress, AForgottenMineLeavesNoStoredLifeBehindEvenWhenHitAfterwards) {
    StoneMineManager* mine = BuildAndStart(Tiny(1, 3));
    StoneBlock* block = mine->stoneBlocks()[0].get();
    block->Mine(1);
    const std::string key = block->lifeKey();
    ASSERT_TRUE(engine::PlayerPrefs::HasKey(key));
    mine->ForgetStoredLives();
    for (const auto& ref : mine->stoneBlocks())
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(ref->lifeKey())) << ref->lifeKey();
    block->Mine(1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(key));
    // The next mine on the same keys starts whole.
    Restart();
    mine = BuildAndStart(Tiny(1, 3));
    EXPECT_EQ(mine->DestroyedBlockCount(), 0);
    EXPECT_FLOAT_EQ(BlockAt(*mine, 0, 0)->BlockLife(), 3);
}

TEST_F(NearestBlock, BlocksOnAnyLayerAreFoundOnceListed) {
    StoneMineManager* mine = EmptyMine();
    const Vector3 here(0, 0, 0);
    StoneBlock* far = PlaceBlock(*mine, Vector3(0, 0, 4), 0);
    ASSERT_EQ(mine->GetNearestBlockStoneToMine(here, 5), far);
    // Blocks listed after a search, each on a layer no listed block used before it.
    struct Case {
        int layer;
        Vector3 foot;
    };
    for (const Case& c : {Case{0, {0, 0, 3}}, Case{9, {0, 0, -2.5f}}, Case{17, {2, 0, 0}}}) {
        StoneBlock* nearer = PlaceBlock(*mine, c.foot, 180);
        nearer->gameObject()->setLayer(c.layer);
        EXPECT_EQ(mine->GetNearestBlockStoneToMine(here, 5), nearer) << "layer " << c.layer;
    }
}
