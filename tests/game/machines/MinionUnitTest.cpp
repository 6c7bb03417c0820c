/*
 * Runs drilling machines through a small level frame by frame and checks how they claim a block,
 * how often they hit it, what each hit yields and when the claim is let go. Each test builds its
 * surroundings first, then spawns a crowd and steps one frame so the machines exist.
 * SetCrowdDestination sends a machine off to walk and search on arrival, while
 * BehaviourLookingForStone searches on the spot. The outcome is read from both sides of the claim,
 * the stone count, the life left in the blocks and the hit times a HitClock collects.
 */
#include "game/machines/MinionUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/InventoryCanvasFullAnimation.h"
#include "game/machines/MinionNotifications.h"
#include "game/mine/StoneBlockNotifications.h"
#include "tests/game/machines/MachineTestSupport.h"

using namespace machine_test;
using game::MinionUnit;
using game::StoneBlock;
using State = game::MinionUnit::MinionStateEnumeration;

namespace {

// Unscaled times of every hit a block takes.
class HitClock {
  public:
    // Must exist before the first hit, or that hit is lost. The notification does not say which
    // block was hit, so hits on different blocks end up in one list, in order.
    HitClock() {
        game::StoneBlockNotifications::StoneMined().Add(engine::Delegate<void()>(this, &HitClock::OnHit));
    }
    // A delegate built from the same object and method stands for the one added in the
    // constructor. Left registered, it would call into a destroyed clock on the next hit of a
    // later test.
    ~HitClock() {
        game::StoneBlockNotifications::StoneMined().Remove(engine::Delegate<void()>(this, &HitClock::OnHit));
    }
    // Time moves on once per frame, so two hits in the same frame get the same time and an
    // interval can only be measured to within a frame.
    void OnHit() { times.push_back(engine::Time::unscaledTime()); }
    std::vector<double> times;
};

// A level of one ring of blocks (radius 2), a ground, a camera, the inventory and the label pool.
class MinionUnitTest : public MachineTest {
  protected:
    // Everything here has to be in place before the first Step: the walkable mesh is baked at
    // scene start, and only blocks that already stand there are carved out of it.
    void BuildLevel(int layers = 1, int life = 10, int stoneCapacity = 1000) {
        BuildGround();
        BuildCamera();
        BuildInventory(stoneCapacity);
        BuildStoneGainPool();
        BuildMine(layers, life);
    }

    // The one machine of a crowd spawned at `at`.
    MinionUnit* OneMachine(Vector3 at) {
        // A spawn radius of zero puts the machine at the given point instead of somewhere around
        // it. The machine itself appears during the Step that follows; before that the crowd's
        // list is empty and front() would have nothing to return.
        BuildCrowd(1, at, {0, 0});
        Step();
        EXPECT_EQ(crowd->minionUnits().size(), 1u);
        return crowd->minionUnits().front().get();
    }

    // Distance from `from` to the nearest live, free, reachable block of the mine other than
    // `except`, by brute force.
    float NearestMinable(Vector3 from, const StoneBlock* except) const {
        // Stays infinite when no other block qualifies, so a comparison of the form "claimed
        // distance <= this" then holds, as it should for the only candidate.
        float best = std::numeric_limits<float>::infinity();
        for (const auto& ref : mine->stoneBlocks()) {
            const StoneBlock* block = ref.get();
            if (block == except || block->IsDestroyed() || !block->IsReachable()) continue;
            if (!block->IsFreeOfMinion()) continue;
            best = std::min(best, engine::math::Distance(from, block->transform()->position()));
        }
        return best;
    }
};

}  // namespace

TEST_F(MinionUnitTest, AMachineSpawnedAtSceneStartStaysIdleUntilTheCrowdIsSent) {
    BuildLevel();
    MinionUnit* unit = OneMachine({0, 0, 5});
    // Read after the first frame, so settling onto the ground at spawn does not count as movement.
    const Vector3 start = unit->transform()->position();
    Step(120);
    EXPECT_EQ(unit->_minionState, State::IDLE);
    EXPECT_FALSE(unit->isLookingToMine);
    EXPECT_FALSE(unit->isCheckingFront);
    EXPECT_EQ(unit->stoneBlockTarget.get(), nullptr);
    EXPECT_LT(engine::math::Distance(unit->transform()->position(), start), 0.05f);
    EXPECT_EQ(inventory->stoneCount(), 0);
}

TEST_F(MinionUnitTest, ClaimsTheNearestFreeReachableBlockWalksToItAndDrillsItOneStonePerHit) {
    BuildLevel(2, 3);
    MinionUnit* unit = OneMachine({0, 0, 12});
    // The centre and the destination are separate inputs: the crowd's centre limits which blocks a
    // search may take, while the destination is only where this machine walks.
    crowd->SetWorkingCenterPosition({0, 0, 4});
    unit->SetCrowdDestination({0, 0, 4});
    EXPECT_EQ(unit->_minionState, State::WALKING);
    EXPECT_TRUE(unit->isWalking());

    // The search runs on arrival: the claim is the nearest minable block from where it stands.
    ASSERT_TRUE(RunUntil([&] { return unit->stoneBlockTarget.get() != nullptr; }, 10));
    StoneBlock* first = unit->stoneBlockTarget.get();
    EXPECT_LT(engine::math::Distance(unit->transform()->position(), {0, 0, 4}),
              unit->walkingStopDistance + 0.1f);
    EXPECT_LE(engine::math::Distance(unit->transform()->position(), first->transform()->position()),
              NearestMinable(unit->transform()->position(), first) + 0.25f)
        << "no other free reachable block is nearer (within the few centimetres the agent brakes)";
    EXPECT_EQ(first->minionUnit(), unit) << "the claim is held on both sides";
    EXPECT_TRUE(first->IsReachable());
    EXPECT_EQ(first->myRawIndex, 1) << "the outer ring is the one open to the machines";

    // It walks to the block's mining point and drills: one stone per hit, one life per hit.
    ASSERT_TRUE(RunUntil([&] { return unit->_minionState == State::MINING; }, 10));
    EXPECT_LT(engine::math::Distance(unit->transform()->position(), first->miningPoint->position()),
              MinionUnit::kMiningStopDistance);
    // With a life of 3, the arrival hit alone leaves 1 stone gained and 2 lives, which the next
    // check confirms.
    EXPECT_EQ(inventory->stoneCount(), 1) << "the first hit comes at once on arrival";
    EXPECT_EQ(first->BlockLife(), 2.0f);
    EXPECT_TRUE(unit->_drillMinionAnimation->_drillCurrentPower > 0.9f);
    EXPECT_TRUE(unit->_miningMovementHandler->isMining);
    EXPECT_EQ(stoneGainPool->spawnedCount(), 1) << "each hit pops a stone-gain label";

    // Destroyed by its third hit, the block is released and the machine moves on to another.
    ASSERT_TRUE(RunUntil([&] { return first->IsDestroyed(); }, 5));
    EXPECT_TRUE(first->IsFreeOfMinion());
    EXPECT_NE(unit->stoneBlockTarget.get(), first);
    ASSERT_NE(unit->stoneBlockTarget.get(), nullptr) << "a minable block lies within reach";
    EXPECT_EQ(unit->stoneBlockTarget->minionUnit(), unit);
    EXPECT_EQ(inventory->stoneCount(), LifeTaken()) << "every life point taken is a stone gained";
    // At least 3 and not exactly 3, because the machine may already have hit its next block by the
    // time the loop sees the first one destroyed.
    EXPECT_GE(inventory->stoneCount(), 3);
    EXPECT_EQ(ClaimViolation(), "");
}

// The expected interval is 1.5 s times 100 over the digging value: 200 gives 0.75 s and 50 gives 3
// s. The time scale must not enter into it.
struct CadenceCase {
    float digging;
    float timeScale;
    double interval;  // seconds of real time between hits
};

class MinionCadenceTest : public MinionUnitTest, public ::testing::WithParamInterface<CadenceCase> {
  protected:
    // The time scale is global and would carry over into later tests. Restoring it in the
    // destructor also covers a test that leaves early through a failed ASSERT.
    ~MinionCadenceTest() override { engine::Time::setTimeScale(1); }
};

TEST_P(MinionCadenceTest, HitsComeEveryMiningRateOverTheDiggingPercentInUnscaledTime) {
    const CadenceCase c = GetParam();
    digging->SetValue(c.digging);
    engine::Time::setTimeScale(c.timeScale);
    BuildLevel(1, 4);
    MinionUnit* unit = OneMachine({0, 0, 5});
    HitClock clock;
    unit->SetCrowdDestination({0, 0, 3.5f});
    // Four hits give three intervals to compare, and with a life of 4 they can all fall on one
    // block.
    ASSERT_TRUE(RunUntil([&] { return clock.times.size() >= 4; }, 30));
    for (size_t i = 1; i < clock.times.size(); ++i)
        EXPECT_NEAR(clock.times[i] - clock.times[i - 1], c.interval, 1.5 / 60.0) << "hit " << i;
}

// The last two cases tell real time from scaled time. Were the cooldown scaled, 100 percent at
// scale 0.5 would take 3 s instead of 1.5, and 50 percent at scale 2 would take 1.5 s instead of
// 3.
INSTANTIATE_TEST_SUITE_P(DiggingAndTimeScale, MinionCadenceTest,
                         ::testing::Values(CadenceCase{100, 1, 1.5}, CadenceCase{200, 1, 0.75},
                                           CadenceCase{100, 0.5f, 1.5}, CadenceCase{50, 2, 3.0}));

TEST_F(MinionUnitTest, ABlockOfLifeTenLastsAboutThirteenAndAHalfSecondsAndYieldsTenStone) {
    BuildLevel(1, 10);
    MinionUnit* unit = OneMachine({0, 0, 5});
    HitClock clock;
    unit->SetCrowdDestination({0, 0, 3.5f});
    ASSERT_TRUE(RunUntil([&] { return unit->_minionState == State::MINING; }, 10));
    StoneBlock* block = unit->stoneBlockTarget.get();
    ASSERT_NE(block, nullptr);
    // Mining begins with a hit in the same frame, so this is the time of the first of ten hits and
    // only nine waits remain. Each wait can run over by up to one frame, which the tolerance below
    // allows for with half a frame to spare.
    const double arrival = engine::Time::unscaledTime();
    ASSERT_TRUE(RunUntil([&] { return block->IsDestroyed(); }, 20));
    // Nine intervals of 1.5 s; each ends on the first frame its cooldown is below zero.
    EXPECT_NEAR(engine::Time::unscaledTime() - arrival, 13.5, 9.5 / 60.0);
    EXPECT_EQ(block->BlockLife(), 0.0f);
    int hitsOnBlock = 10;
    EXPECT_GE(static_cast<int>(clock.times.size()), hitsOnBlock);
    // Compared with the life taken over the whole mine, not with 10, since a hit on the following
    // block may already be counted.
    EXPECT_EQ(inventory->stoneCount(), LifeTaken());
}

TEST_F(MinionUnitTest, ABlockDestroyedNextToAnotherHandsOverToItWithoutWalkingOrDoubleDrilling) {
    BuildGround();
    BuildInventory();
    BuildEmptyMine();
    // Side by side, open toward the machine, both mining points within its arrival distance.
    StoneBlock* first = PlaceBlock({-0.6f, 0, -2}, 0);
    // Both blocks are equally far from the machine, about 2.09, so the test also relies on the
    // search giving a tie to the block placed first.
    StoneBlock* second = PlaceBlock({0.6f, 0, -2}, 0);
    MinionUnit* unit = OneMachine({0, 0, 0});
    // Set after scene start, when the mine starts its blocks, so that starting them cannot replace
    // the value.
    first->SetBlockLife(1);
    HitClock clock;
    crowd->SetWorkingCenterPosition({0, 0, 0});
    // Called directly, with no frame stepped before the checks: whatever has changed below
    // happened inside this one call.
    unit->BehaviourLookingForStone();

    // All inside the call: the last life of the first block, and at once the first hit of the next.
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_EQ(unit->stoneBlockTarget.get(), second);
    EXPECT_EQ(unit->_minionState, State::MINING);
    EXPECT_EQ(second->BlockLife(), 9.0f);
    EXPECT_EQ(inventory->stoneCount(), 2);
    ASSERT_EQ(clock.times.size(), 2u);

    // One drilling goes on, at one hit per 1.5 s.
    ASSERT_TRUE(RunUntil([&] { return clock.times.size() == 5; }, 6));
    for (size_t i = 2; i < clock.times.size(); ++i)
        EXPECT_NEAR(clock.times[i] - clock.times[i - 1], 1.5, 1.5 / 60.0) << "hit " << i;
    // Three timed hits take the second block from 9 to 6. A second drilling loop left over from
    // the first block would have hit faster than the interval check allows.
    EXPECT_EQ(second->BlockLife(), 6.0f);
}

TEST_F(MinionUnitTest, ChangingTheDiggingValueWhileDrillingChangesTheNextIntervalNotTheRunningOne) {
    BuildLevel(1, 10);
    MinionUnit* unit = OneMachine({0, 0, 5});
    HitClock clock;
    unit->SetCrowdDestination({0, 0, 3.5f});
    ASSERT_TRUE(RunUntil([&] { return clock.times.size() == 1; }, 10));
    Step(30);  // half way through the first interval
    digging->SetValue(300);
    // The machine takes over the new percentage at once; only the cooldown already counting down
    // is left alone. At 300 percent the next one lasts 1.5 * 100 / 300 = 0.5 s.
    EXPECT_EQ(unit->miningSpeedMultiplicatorPercentage, 300);
    ASSERT_TRUE(RunUntil([&] { return clock.times.size() == 3; }, 10));
    EXPECT_NEAR(clock.times[1] - clock.times[0], 1.5, 1.5 / 60.0) << "the running interval keeps its length";
    EXPECT_NEAR(clock.times[2] - clock.times[1], 0.5, 1.5 / 60.0) << "the next one follows the new value";
}

TEST_F(MinionUnitTest, AFullInventoryStopsTheGainAndShowsTheWarningOnceUntilTheMachineIsSentAgain) {
    BuildLevel(1, 10, 3);
    // The inventory panel's flash: each flash starts one colour fade on its label.
    engine::GameObject* panel = engine::GameObject::Create("InventoryPanel");
    engine::RectTransform::Require(*panel);
    auto* label = panel->AddComponent<engine::Text>();
    auto* flash = game::InventoryCanvasFullAnimation::Instance();
    flash->inventoryText = label;
    // Awake is called by hand here, after the label has been assigned, so the flash has its text
    // when it runs.
    flash->Awake();
    // Two stones of a capacity of three leave room for exactly one hit, which the machine makes on
    // arrival.
    stone->SetValue(2);
    MinionUnit* unit = OneMachine({0, 0, 5});
    unit->SetCrowdDestination({0, 0, 3.5f});
    ASSERT_TRUE(RunUntil([&] { return unit->_minionState == State::MINING; }, 10));
    StoneBlock* block = unit->stoneBlockTarget.get();
    EXPECT_EQ(inventory->stoneCount(), 3) << "the unit of room left is gained";
    EXPECT_EQ(block->BlockLife(), 9.0f);
    // The hit that fills the inventory does not raise the warning. That waits until a hit is due
    // and finds no room.
    EXPECT_FALSE(unit->isFullWarning);

    // The next hit was due 1.5 s later; instead the sign goes up.
    ASSERT_TRUE(RunUntil([&] { return unit->isFullWarning; }, 1.6f));
    // Gives the sign time to fade in fully, and gives a flash restarted every frame time to show
    // up as more than one tween on the label.
    Step(40);
    EXPECT_EQ(inventory->stoneCount(), 3);
    EXPECT_EQ(block->BlockLife(), 9.0f) << "no stone, no hit";
    EXPECT_FLOAT_EQ(unit->_fullWarningSign->canvasGroup->alpha(), 1.0f);
    EXPECT_EQ(engine::Tweens::TweensOf(label), 1) << "the panel flashed once, not every frame";
    EXPECT_FALSE(unit->_miningMovementHandler->isMining) << "the drill head rests while the sign shows";
    EXPECT_EQ(block->minionUnit(), unit) << "the machine keeps its block and waits for room";

    // Room again: the machine hits on with the sign still up, until it is sent elsewhere.
    stone->SetValue(0);
    // The cooldown ran out while the inventory was full, so the hit comes within two frames of
    // room appearing instead of after another 1.5 s. Exactly one is made: one stone, life from 9
    // to 8.
    Step(2);
    EXPECT_EQ(inventory->stoneCount(), 1);
    EXPECT_EQ(block->BlockLife(), 8.0f);
    EXPECT_TRUE(unit->isFullWarning);
    unit->SetCrowdDestination({8, 0, 8});  // no block near there
    EXPECT_FALSE(unit->isFullWarning);
    EXPECT_TRUE(block->IsFreeOfMinion()) << "a new order releases the block";
    EXPECT_EQ(unit->stoneBlockTarget.get(), nullptr);
    // The flag drops as soon as the order is given, but the sign fades out over the following
    // frames.
    Step(30);
    EXPECT_FLOAT_EQ(unit->_fullWarningSign->canvasGroup->alpha(), 0.0f);
}

struct CentreCase {
    const char* what;
    Vector3 machine;
    Vector3 centre;
    int expected;  // index of the block taken, -1 for none
};

class MinionSearchTest : public MinionUnitTest, public ::testing::WithParamInterface<CentreCase> {};

// Blocks, each open toward the origin: 0 at 3 from it, 1 at 4.6 from it, 2 at 18 from it.
TEST_P(MinionSearchTest, TheWorkingCentreDecidesWhichBlockTheSearchMayTake) {
    const CentreCase c = GetParam();
    BuildGround(60);
    BuildInventory();
    BuildEmptyMine();
    const std::vector<StoneBlock*> blocks = {PlaceBlock({0, 0, -3}, 0), PlaceBlock({3.5f, 0, 3}, -90),
                                             PlaceBlock({0, 0, 18}, 180)};
    MinionUnit* unit = OneMachine(c.machine);
    crowd->SetWorkingCenterPosition(c.centre);
    unit->BehaviourLookingForStone();
    if (c.expected >= 0) {
        EXPECT_EQ(unit->stoneBlockTarget.get(), blocks[c.expected]);
        EXPECT_EQ(blocks[c.expected]->minionUnit(), unit);
        EXPECT_FALSE(unit->isLookingToMine);
        return;
    }
    EXPECT_EQ(unit->stoneBlockTarget.get(), nullptr);
    EXPECT_EQ(unit->_minionState, State::IDLE);
    EXPECT_TRUE(unit->isLookingToMine) << "it searches again every lookingToMineRate";
    Step(30);
    EXPECT_EQ(unit->stoneBlockTarget.get(), nullptr);
    // It keeps searching from where it stands: a block brought within its reach (and the centre's)
    // is taken.
    blocks[2]->transform()->setPosition(c.machine + Vector3(0, 0, 4));
    // The block now stands 4 from the machine and 2 from the centre. Both have to change, because
    // the search wants a block near the machine and near the centre.
    crowd->SetWorkingCenterPosition(c.machine + Vector3(0, 0, 2));
    // A quarter of a second is enough only if the repeating search is still running; the test does
    // not trigger a new one itself.
    ASSERT_TRUE(RunUntil([&] { return unit->stoneBlockTarget.get() != nullptr; }, 0.25f));
    EXPECT_EQ(unit->stoneBlockTarget.get(), blocks[2]);
}

// In the second case block 0 is nearer the machine (3 against 4.6) but about 9.5 from the centre,
// while block 1 is about 3 from it. In the third, block 2 is 2 from the centre but nearly 30 from
// the machine, whose nearest block is over 12 away.
INSTANTIATE_TEST_SUITE_P(
    Centres, MinionSearchTest,
    ::testing::Values(
        CentreCase{"the nearest block lies within the radius of the centre", {0, 0, 0}, {0, 0, 0}, 0},
        CentreCase{
            "the nearest block is far from the centre: the one nearest the centre", {0, 0, 0}, {3, 0, 6}, 1},
        CentreCase{"nothing within the radius of the machine, though near the centre",
                   {-10, 0, -10},
                   {0, 0, 20},
                   -1}));

TEST_F(MinionUnitTest, AWalkingMachinePassingInFrontOfAFreeBlockSwitchesToItAndReleasesItsTarget) {
    BuildGround(60);
    BuildInventory();
    BuildEmptyMine();
    StoneBlock* target = PlaceBlock({0, 0, -8}, 0);   // open toward +Z, where the machine comes from
    StoneBlock* onTheWay = PlaceBlock({0, 0, 0}, 0);  // right on the way there
    MinionUnit* unit = OneMachine({0, 0, 8});
    // The intended target is 16 from both the machine and the centre, so the search radius is
    // widened to take it in.
    unit->blockStoneDetectionRadius = 20;
    crowd->SetWorkingCenterPosition({0, 0, 8});
    // The block on the way is held by someone else while the machine picks its target.
    MinionUnit* other = engine::GameObject::Create("Other")->AddComponent<MinionUnit>();
    // The order matters. With the nearer block claimed during the search, the machine must pick
    // the far one; releasing it afterwards makes it free just as the machine walks towards it.
    // Left free from the start, it would be chosen straight away and there would be no switch to
    // observe.
    onTheWay->MinionUnitStartMining(other);
    unit->BehaviourLookingForStone();
    ASSERT_EQ(unit->stoneBlockTarget.get(), target);
    onTheWay->MinionUnitLeave();

    ASSERT_TRUE(RunUntil([&] { return unit->stoneBlockTarget.get() != target; }, 5));
    EXPECT_EQ(unit->stoneBlockTarget.get(), onTheWay);
    EXPECT_EQ(onTheWay->minionUnit(), unit);
    EXPECT_TRUE(target->IsFreeOfMinion()) << "the block it was heading for is released";
    // The block is 1 wide and centred on z = 0, so its near face is at 0.5.
    EXPECT_GT(unit->transform()->position().z, 0.5f) << "the switch came before reaching the block";
}

TEST_F(MinionUnitTest, TheFrontCheckSkipsClaimedAndDestroyedBlocksAndWhatIsNotABlock) {
    BuildGround(60);
    BuildInventory();
    BuildEmptyMine();
    StoneBlock* ahead = PlaceBlock({0, 0, 2}, 180);
    MinionUnit* unit = OneMachine({0, 0, 0});
    // Without rotation the machine faces +Z, where the block stands, whatever way it was turned at
    // spawn.
    unit->transform()->setRotation(engine::math::Identity());  // facing the block

    MinionUnit* other = engine::GameObject::Create("Other")->AddComponent<MinionUnit>();
    ahead->MinionUnitStartMining(other);
    EXPECT_FALSE(unit->CheckFrontBlock()) << "claimed";
    ahead->MinionUnitLeave();
    // The near face is now 3.5 ahead, past the rays' 2.5. Back at 2 it is 1.5 ahead and within
    // reach, so distance is the only thing that changes the result.
    ahead->transform()->setPosition({0, 0, 4});
    EXPECT_FALSE(unit->CheckFrontBlock()) << "out of the 2.5 rays' reach";
    ahead->transform()->setPosition({0, 0, 2});
    unit->stoneBlockCheckMask = engine::LayerMask::MaskOf(kGroundLayer);
    EXPECT_FALSE(unit->CheckFrontBlock()) << "the rays only see the mask's layers";
    // With all layers let through, the rays may also strike colliders that are not blocks, and the
    // check still has to find the block.
    unit->stoneBlockCheckMask = engine::kAllLayers;
    EXPECT_TRUE(unit->CheckFrontBlock()) << "a free live block ahead";
    EXPECT_EQ(unit->stoneBlockTarget.get(), ahead);
    // The previous call already claimed this block for the machine, so asking again must neither
    // report a switch nor disturb the claim.
    EXPECT_FALSE(unit->CheckFrontBlock()) << "its own target is not a switch";
    EXPECT_EQ(ClaimViolation(), "");
}

TEST_F(MinionUnitTest, ManyMachinesInASmallMineNeverHoldTheSameBlock) {
    // A life of 2 uses blocks up quickly, so eight machines keep releasing and claiming throughout
    // the run.
    BuildLevel(2, 2);
    BuildCrowd(8, {0, 0, 9}, {0.5f, 3});
    Step();
    crowd->SetWorkingCenterPosition({0, 0, 4.5f});
    crowd->SetCrowdDestination({0, 0, 4.5f});
    int destroyedBefore = 0;
    // 3600 frames of 1/30 s are two minutes of game time, with the claims checked after every
    // frame so a brief double claim is caught too. The crowd is sent again every 600 frames,
    // alternating sides: to x = 1.5 at frame 599, to -1.5 at 1199, and so on.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        Step(1, 1.0f / 30.0f);
        const std::string violation = ClaimViolation();
        ASSERT_EQ(violation, "") << "frame " << frame;
        // Now and then the crowd is sent again, which drops and redoes every claim.
        if (frame % 600 == 599) crowd->SetCrowdDestination({frame % 1200 == 599 ? 1.5f : -1.5f, 0, 4.5f});
    }
    for (const auto& ref : mine->stoneBlocks())
        destroyedBefore += ref->IsDestroyed() ? 1 : 0;
    EXPECT_GT(destroyedBefore, 8) << "the crowd dug";
    EXPECT_EQ(inventory->stoneCount(), LifeTaken()) << "every stone came from one hit";
    for (MinionUnit* unit : Machines()) {
        // Having no target is fine at the end, since the mine may have run out of free blocks; a
        // target that is held must still be alive.
        if (StoneBlock* target = unit->stoneBlockTarget.get()) {
            EXPECT_FALSE(target->IsDestroyed());
        }
    }
}

TEST_F(MinionUnitTest, EveryStoneDrilledIsAnnouncedForTheHapticPulse) {
    BuildLevel(1, 2);
    int pulses = 0;
    // Kept in a variable so that Remove gets the same delegate as Add. It writes to a local
    // counter, so it has to be removed before the test returns.
    const engine::Delegate<void()> count(&pulses, [&pulses] { ++pulses; });
    game::MinionNotifications::StoneDrilled().Add(count);
    MinionUnit* unit = OneMachine({0, 0, 5});
    unit->SetCrowdDestination({0, 0, 3.5f});
    Step(60 * 5);
    game::MinionNotifications::StoneDrilled().Remove(count);
    // Blocks have a life of 2, so more than two pulses means the machine went on to another block
    // and its hits are announced as well.
    EXPECT_GT(pulses, 2);
    EXPECT_EQ(pulses, inventory->stoneCount());
}

TEST_F(MinionUnitTest, WithoutAPoolRegistryTheMachineStillDrillsAndSaysSoOnce) {
    BuildGround();
    BuildInventory();
    BuildMine(1, 3);
    // Starts listening before the machine is spawned, so a message logged at scene start is
    // counted too.
    engine::LogCapture log;
    MinionUnit* unit = OneMachine({0, 0, 5});
    unit->SetCrowdDestination({0, 0, 3.5f});
    Step(60 * 5);
    EXPECT_GE(inventory->stoneCount(), 3);
    // Exactly one message although at least three hits were made: the missing registry is not
    // reported again with each stone.
    EXPECT_EQ(log.Count("PoolReference not found"), 1);
}

TEST_F(MinionUnitTest, TheAgentWalksAtTheWalkingSpeedValue) {
    BuildLevel();
    MinionUnit* unit = OneMachine({0, 0, 5});
    // 6 is the value the base fixture gives the walking speed.
    EXPECT_FLOAT_EQ(unit->agent->speed(), 6);
    walkingSpeed->SetValue(9);
    EXPECT_FLOAT_EQ(unit->agent->speed(), 9);
    unit->gameObject()->SetActive(false);
    walkingSpeed->SetValue(2);
    // The agent keeps the last speed it heard, 9, and not the 2 set while the machine was
    // inactive.
    EXPECT_FLOAT_EQ(unit->agent->speed(), 9) << "a disabled machine does not listen";
}
