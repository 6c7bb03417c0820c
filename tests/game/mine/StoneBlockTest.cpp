/*
 * Drives single blocks of small generated mines through hits, stored lives and restarts, and
 * checks that life, stored value, visuals, collider, navigation obstacle and notices agree. Mine
 * lowers the life and stores it under the block's LifeKey at once, and the start of the block
 * reads that key back. A test that plants a stored life must therefore do so before the first Step
 * after Build. Frames matter at the other end too: the pieces of a destroyed block can still be
 * reached until the frame is over. After Restart the mine and its blocks are new objects and have
 * to be looked up again.
 */
#include "game/mine/StoneBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "game/mine/StoneBlockNotifications.h"
#include "tests/game/mine/MineTestSupport.h"

using namespace game;
using engine::PlayerPrefs;
using engine::Vector3;
using mine_test::MineTest;

namespace {

using StoneBlockLife = MineTest;

// Pieces of the worn-block model the mines here are built with.
int Pieces() {
    // Taken from default settings, which Tiny() leaves as they are for this field. The count is
    // the cube of the side: 2 a side gives 8 pieces, 3 a side gives 27.
    const int side = MineSettings{}.fracturePiecesPerSide;
    return side * side * side;
}

// The glow of a piece that still stands.
bool StandingPieceFlashes(const FractureStoneManager& fracture) {
    // The first piece still active decides the answer and the ones after it are not looked at.
    // With no piece standing the result is false.
    for (const auto& skin : fracture._skinPropertyBlocks) {
        if (skin->gameObject()->activeSelf()) return skin->blinkTween.IsActive();
    }
    return false;
}

// Counts the block's notices while it lives.
class NoticeCounter {
  public:
    // The delegates hold this object's address, so a counter must stay where it was made: a copy
    // would not be subscribed and would count nothing.
    NoticeCounter() {
        StoneBlockNotifications::StoneMined().Add(engine::Delegate<void()>(this, &NoticeCounter::OnStone));
        StoneBlockNotifications::StoneBlockMined().Add(
            engine::Delegate<void()>(this, &NoticeCounter::OnBlock));
    }
    // The notices are reached through static functions and outlast the counter, so a delegate left
    // behind would call into a dead object at the next hit. Remove gets freshly built delegates,
    // which match the added ones by object and method.
    ~NoticeCounter() {
        StoneBlockNotifications::StoneMined().Remove(engine::Delegate<void()>(this, &NoticeCounter::OnStone));
        StoneBlockNotifications::StoneBlockMined().Remove(
            engine::Delegate<void()>(this, &NoticeCounter::OnBlock));
    }
    void OnStone() { ++stones; }
    void OnBlock() { ++blocks; }
    int stones = 0;
    int blocks = 0;
};

// A machine that records being told its block is gone, and what the block looked like then.
class RecordingMinion : public StoneBlockMiner {
  public:
    void StoneBlockDestroyedCallBack() override {
        ++calls;
        // With `watched` left null the machine just counts. Otherwise each call overwrites the
        // flag, so it tells the state at the latest call.
        if (watched != nullptr) sawDestroyed = watched->IsDestroyed();
    }
    StoneBlock* watched = nullptr;
    int calls = 0;
    bool sawDestroyed = false;
};

}  // namespace

// These keys are the save format: with a different text, lives stored earlier would no longer be
// found. The ring comes first and the place in it second, and the underscore between them keeps
// ring 1 place 23 apart from ring 12 place 3.
TEST(StoneBlockKey, IsTheFixedTextAroundBothIndicesInPlainDecimal) {
    EXPECT_EQ(StoneBlock::LifeKey(0, 0), "STONEBK_0_0_LIFE");
    EXPECT_EQ(StoneBlock::LifeKey(3, 41), "STONEBK_3_41_LIFE");
    EXPECT_EQ(StoneBlock::LifeKey(12, 7), "STONEBK_12_7_LIFE");
    EXPECT_EQ(StoneBlock::LifeKey(-1, -1), "STONEBK_-1_-1_LIFE");
}

TEST_F(StoneBlockLife, TheFirstStartWritesEveryKeyAndASecondStartReadsThemBack) {
    // Build and not BuildAndStart, so that the store can be examined before the blocks have
    // started.
    StoneMineManager* mine = Build(Tiny(2));
    // A single ring has 12 blocks, so more than 20 means the second ring is there too.
    ASSERT_GT(mine->stoneBlocks().size(), 20u);
    for (const auto& block : mine->stoneBlocks())
        EXPECT_FALSE(PlayerPrefs::HasKey(block->lifeKey())) << "nothing is written before the mine starts";
    Step();
    std::map<std::pair<int, int>, float> written;
    for (const auto& block : mine->stoneBlocks()) {
        ASSERT_TRUE(PlayerPrefs::HasKey(block->lifeKey())) << block->lifeKey();
        // The fallback of -1 is no life a block here can have, so a missing key cannot pass for a
        // stored value.
        EXPECT_EQ(PlayerPrefs::GetFloat(block->lifeKey(), -1), 10.0f);
        written[{block->myRawIndex, block->myIndex}] = 10.0f;
    }

    // Wear one block, destroy another, and let the frame commit.
    StoneBlock* worn = BlockAt(*mine, 1, 3);
    // One block for each outcome: 4 hits of 1 leave 6 of 10, and 10 hits leave 0.
    StoneBlock* gone = BlockAt(*mine, 1, 4);
    HitTimes(*worn, 4);
    HitTimes(*gone, 10);
    written[{1, 3}] = 6.0f;
    written[{1, 4}] = 0.0f;
    Step();

    Restart();
    mine = BuildAndStart(Tiny(2));
    // The map has one entry per pair of indices, so this also fails if two blocks share a pair and
    // thus a key.
    ASSERT_EQ(mine->stoneBlocks().size(), written.size());
    for (const auto& ref : mine->stoneBlocks()) {
        const StoneBlock& block = *ref;
        const float expected = written.at({block.myRawIndex, block.myIndex});
        EXPECT_EQ(block.BlockLife(), expected) << block.lifeKey();
        EXPECT_EQ(PlayerPrefs::GetFloat(block.lifeKey(), -1), expected) << block.lifeKey();
    }
    // The earlier pointers belong to the engine that Restart closed, so both are looked up in the
    // new mine.
    worn = BlockAt(*mine, 1, 3);
    gone = BlockAt(*mine, 1, 4);
    EXPECT_FALSE(worn->IsDestroyed());
    EXPECT_FALSE(worn->FullStoneBlockGameobject->activeSelf()) << "a worn block comes back worn";
    ASSERT_NE(worn->fractureStoneManager(), nullptr);
    // WornPieceCount takes the share of life left, here 6 of 10, and gives the number of pieces
    // gone. The worn look thus follows from the stored life alone, and hits need not be
    // remembered.
    EXPECT_EQ(ActivePieces(*worn->fractureStoneManager()),
              Pieces() - FractureStoneManager::WornPieceCount(0.6f, Pieces()));
    EXPECT_TRUE(gone->IsDestroyed());
    EXPECT_FALSE(gone->visualGO->activeSelf());
}

TEST_F(StoneBlockLife, NineHitsLeaveAWornBlockWithLifeOneAndTheTenthDestroysIt) {
    StoneMineManager* mine = BuildAndStart(Tiny());
    StoneBlock* block = BlockAt(*mine, 0, 0);
    ASSERT_EQ(block->blockLifeStrength, 10);
    for (int hit = 1; hit <= 9; ++hit) {
        // All checks of this pass come before its Step, so life, store and pieces must change
        // within the call and not a frame later.
        block->Mine(1);
        EXPECT_EQ(block->BlockLife(), 10.0f - static_cast<float>(hit));
        EXPECT_EQ(PlayerPrefs::GetFloat(block->lifeKey(), -1), block->BlockLife()) << "every hit is stored";
        EXPECT_FALSE(block->IsDestroyed()) << "after hit " << hit;
        EXPECT_FALSE(block->FullStoneBlockGameobject->activeSelf());
        ASSERT_NE(block->fractureStoneManager(), nullptr) << "after hit " << hit;
        EXPECT_EQ(ActivePieces(*block->fractureStoneManager()),
                  Pieces() - FractureStoneManager::WornPieceCount(block->GetLifePercentage(), Pieces()));
        Step();
    }
    EXPECT_EQ(block->BlockLife(), 1.0f);
    EXPECT_TRUE(block->visualGO->activeSelf());
    EXPECT_TRUE(block->_collider->enabled());
    EXPECT_TRUE(block->_navMeshObstacle->enabled());

    // Kept from before the last hit, to show below that the block still holds the same pieces and
    // has not spawned new ones.
    FractureStoneManager* fracture = block->fractureStoneManager();
    block->Mine(1);
    EXPECT_EQ(block->BlockLife(), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat(block->lifeKey(), -1), 0.0f);
    EXPECT_TRUE(block->IsDestroyed());
    EXPECT_FALSE(block->visualGO->activeSelf());
    EXPECT_FALSE(block->_collider->enabled());
    EXPECT_FALSE(block->_navMeshObstacle->enabled());
    // The flag drops at once while the pointer stays until the frame ends, so the two disagree for
    // the rest of this frame.
    EXPECT_FALSE(block->fractureStoneManagerSpawned);
    // The pieces are still there until the end of the frame, and they took the last hit.
    ASSERT_EQ(block->fractureStoneManager(), fracture);
    EXPECT_TRUE(StandingPieceFlashes(*fracture));
    EXPECT_TRUE(fracture->gameObject()->isBeingDestroyed());
    Step();
    EXPECT_EQ(block->fractureStoneManager(), nullptr) << "the effect is gone after the frame";

    block->Mine(1);
    EXPECT_EQ(block->BlockLife(), 0.0f) << "a destroyed block ignores hits";
    EXPECT_EQ(PlayerPrefs::GetFloat(block->lifeKey(), -1), 0.0f);
}

TEST_F(StoneBlockLife, AStoredLifeBelowOneStartsTheBlockDestroyedAndOutOfEveryQuery) {
    const std::string key = StoneBlock::LifeKey(0, 0);
    // 0.5 is above zero yet counts as destroyed, because the limit is a life below 1. It has to be
    // stored before the mine starts, as the block reads it then.
    PlayerPrefs::SetFloat(key, 0.5f);
    StoneMineManager* mine = Build(Tiny());
    BakeGround();
    Step(2);

    StoneBlock* block = BlockAt(*mine, 0, 0);
    // Place 6 in a ring of 12 is half way round, well clear of the destroyed block.
    StoneBlock* neighbour = BlockAt(*mine, 0, 6);
    EXPECT_TRUE(block->IsDestroyed());
    EXPECT_EQ(block->BlockLife(), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat(key, -1), 0.5f) << "the restored life is written back as it was";
    EXPECT_FALSE(block->visualGO->activeSelf());
    EXPECT_EQ(block->fractureStoneManager(), nullptr) << "no pieces for a block that starts destroyed";

    // The search passes it by even when asked right at its place.
    const Vector3 at = block->transform()->position();
    StoneBlock* found = mine->GetNearestBlockStoneToMine(at, 0.6f);
    // Another block or none at all would be a correct answer, so only this block is ruled out.
    EXPECT_NE(found, block);
    // Rays go through it.
    engine::RaycastHit hit;
    const Vector3 middle = at + Vector3(0, 0.5f, 0);
    // The ray starts 3.5 above the foot of the block and runs down 3.2, ending 0.3 above it. It
    // would have to cross a standing block of size 1, but it stops short of the ground, so a hit
    // could not be the ground.
    EXPECT_FALSE(engine::Physics::Raycast(middle + Vector3(0, 3, 0), Vector3(0, -1, 0), hit, 3.2f))
        << "nothing is hit straight down onto the empty place";
    // The navigation mesh no longer has it cut out, while its intact neighbour still is.
    EXPECT_FALSE(block->_navMeshObstacle->enabled());
    EXPECT_FALSE(block->_navMeshObstacle->isCarved());
    EXPECT_TRUE(neighbour->_navMeshObstacle->isCarved());
}

TEST_F(StoneBlockLife, AStoredWornLifeStartsWithItsPiecesAlreadyWornAway) {
    // 5.5 cannot be reached from 10 by hits of 1, so this also covers a life with a fraction. It
    // is 0.55 of full life, the share used for the piece count below.
    PlayerPrefs::SetFloat(StoneBlock::LifeKey(0, 2), 5.5f);
    StoneMineManager* mine = BuildAndStart(Tiny());
    StoneBlock* block = BlockAt(*mine, 0, 2);
    EXPECT_FALSE(block->IsDestroyed());
    EXPECT_EQ(block->BlockLife(), 5.5f);
    EXPECT_FALSE(block->FullStoneBlockGameobject->activeSelf());
    ASSERT_TRUE(block->fractureStoneManagerSpawned);
    ASSERT_NE(block->fractureStoneManager(), nullptr);
    EXPECT_EQ(ActivePieces(*block->fractureStoneManager()),
              Pieces() - FractureStoneManager::WornPieceCount(0.55f, Pieces()));
    EXPECT_TRUE(BlockAt(*mine, 0, 3)->FullStoneBlockGameobject->activeSelf()) << "the others stay whole";
}

TEST_F(StoneBlockLife, AStoredLifeThatIsNotANumberIsReportedAndGivesFullLife) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (float value : bad) {
        PlayerPrefs::SetFloat(StoneBlock::LifeKey(0, 1), value);
        // Opened before the mine starts, because the warning comes while the block reads its life.
        // Each pass has its own capture, so the second value cannot pass on the warning of the
        // first.
        engine::LogCapture log;
        StoneMineManager* mine = BuildAndStart(Tiny());
        StoneBlock* block = BlockAt(*mine, 0, 1);
        EXPECT_EQ(block->BlockLife(), 10.0f) << value;
        EXPECT_FALSE(block->IsDestroyed());
        EXPECT_TRUE(block->FullStoneBlockGameobject->activeSelf());
        EXPECT_TRUE(log.Contains("[WARNING]"));
        // Closes this mine, which would otherwise still stand in the scene when the next pass
        // builds its own.
        Restart();
    }
}

TEST_F(StoneBlockLife, TheTutorialHearsOfEveryHitTheAnalyticsAndTheMachineOnlyOfTheLast) {
    StoneMineManager* mine = BuildAndStart(Tiny(1, 3));
    StoneBlock* block = BlockAt(*mine, 0, 5);
    RecordingMinion* minion = engine::GameObject::Create("Machine")->AddComponent<RecordingMinion>();
    minion->watched = block;
    // The claim must come before the hits, since the block tells the machine that holds it.
    block->MinionUnitStartMining(minion);
    NoticeCounter notices;

    // One row for each hit on a block of life 3. The third hit is the last that counts, so it
    // alone raises the block and machine counts. The fourth row repeats the third: a hit on a
    // destroyed block sends no notice.
    const struct { int stones, blocks, machine; } after[] = {{1, 0, 0}, {2, 0, 0}, {3, 1, 1}, {3, 1, 1}};
    for (const auto& expected : after) {
        block->Mine(1);
        EXPECT_EQ(notices.stones, expected.stones);
        EXPECT_EQ(notices.blocks, expected.blocks);
        EXPECT_EQ(minion->calls, expected.machine);
    }
    EXPECT_TRUE(minion->sawDestroyed) << "the machine is told once the block counts as destroyed";
}

TEST_F(StoneBlockLife, AHitSquashesTheVisualFromRestAndItSettlesBackToRest) {
    StoneMineManager* mine = BuildAndStart(Tiny());
    StoneBlock* block = BlockAt(*mine, 0, 0);
    engine::Transform* visual = block->visualGO->transform();
    // Stands for a visual still out of shape when the next hit lands. Unless the hit first puts
    // the scale back to 1, quick hits could build up a lasting distortion.
    visual->setLocalScale(Vector3(3, 3, 3));
    block->Mine(1);
    EXPECT_EQ(visual->localScale(), Vector3(1, 1, 1)) << "the bounce starts from rest";
    EXPECT_TRUE(engine::Tweens::IsTweening(visual));
    // 3 steps of 0.02 make 0.06 seconds, which is inside the bounce. The 12 steps further down
    // bring it to 0.3 seconds, by when the bounce must be over.
    Step(3, 0.02f);
    EXPECT_LT(visual->localScale().x, 1.0f) << "squashed across";
    EXPECT_GT(visual->localScale().y, 1.0f) << "stretched up";
    Step(12, 0.02f);
    // A finished tween must also be gone from the list, and the scale is compared with a small
    // tolerance because it was reached by interpolation.
    EXPECT_FALSE(engine::Tweens::IsTweening(visual));
    EXPECT_NEAR(visual->localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(visual->localScale().y, 1.0f, 1e-4f);
}

TEST_F(StoneBlockLife, ClaimsAreHeldByOneMachineAndAMachineThatGoesReleasesIt) {
    StoneMineManager* mine = BuildAndStart(Tiny());
    StoneBlock* block = BlockAt(*mine, 0, 0);
    EXPECT_TRUE(block->IsFreeOfMinion());
    StandInMiner* first = engine::GameObject::Create("First")->AddComponent<StandInMiner>();
    StandInMiner* second = engine::GameObject::Create("Second")->AddComponent<StandInMiner>();
    block->MinionUnitStartMining(first);
    // A second claim is not refused: it replaces the first, and no leave is needed in between.
    block->MinionUnitStartMining(second);
    EXPECT_EQ(block->minionUnit(), second);
    block->MinionUnitLeave();
    EXPECT_TRUE(block->IsFreeOfMinion());
    block->MinionUnitStartMining(first);
    // The machine goes without calling MinionUnitLeave, so the block has to notice by itself that
    // its holder is gone. The Step lets the destruction take effect at the end of the frame.
    engine::Destroy(first->gameObject());
    Step();
    EXPECT_TRUE(block->IsFreeOfMinion());
}
