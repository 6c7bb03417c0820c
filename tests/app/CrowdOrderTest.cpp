// The shipped level from a fresh start, played through input: how the crowd takes its orders
// next to the joystick that covers the lower part of the screen, and how the whole crowd gets to
// work on the first send.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "game/assets/AssetReader.h"
#include "game/core/DataTables.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/ReferenceBase.h"
#include "game/input/TwoAxisGestureDetection.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineManager.h"
#include "game/scenes/LevelScene.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MenuTap.h"

namespace {
using Crowd = game::MinionCrowdMovementManager;
using Selection = Crowd::CrowdSelectionEnumeration;
using engine::Vector2;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// The level scene loaded from the shipped level file into a fresh data folder, with the random
// source seeded first, so the crowd spawns the same way every run of a seed.
class LevelFromAFreshStart : public testing_support::EngineTest {
  protected:
    void Load(uint32_t seed) {
        game::ResetDataTablesForTests();
        engine::Random::InitState(seed);
        auto content = std::make_shared<game::LevelContent>();
        const auto error = game::LevelContent::Load(*content);
        ASSERT_FALSE(error.has_value()) << error->ToString();
        settings_ = std::make_shared<game::LevelSettings>(content->settings);
        game::LevelScene::Register(engine_.scenes(), content);
        engine_.scenes().LoadScene(game::LevelScene::kSceneName);
        Step(30);
        ASSERT_TRUE(testing_support::TapMenu());
        Step(2);
        ASSERT_NE(Crowd::Instance(), nullptr);
        ASSERT_EQ(Crowd::Instance()->minionUnits().size(),
                  static_cast<size_t>(game::CreateAsset<game::FloatScriptableData>("MachineCount")->Value()));
    }
    ~LevelFromAFreshStart() override { game::ResetDataTablesForTests(); }

    static Crowd& crowd() { return *Crowd::Instance(); }
    static Vector2 ScreenPointOf(Vector3 world) {
        const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    static Vector3 Body(const game::MinionUnit& unit) {
        return unit.transform()->position() + Vector3{0, 0.5f, 0};
    }
    // A press and its release in the next frame, without moving.
    void Tap(Vector2 screen, int settleFrames = 6) {
        engine::Input::Feed::Click(screen);
        Step(settleFrames);
    }
    // A press at `from`, a slide to `to` over `frames` frames, and the release there.
    void Drag(Vector2 from, Vector2 to, int frames) {
        engine::Input::Feed::MouseMove(from);
        engine::Input::Feed::MouseButton(0, true);
        Step();
        for (int i = 1; i <= frames; ++i) {
            engine::Input::Feed::MouseMove(from + (to - from) * (static_cast<float>(i) / frames));
            Step();
            strongestStick_ = std::max(strongestStick_, glm::length(Stick().joystick));
        }
        engine::Input::Feed::MouseButton(0, false);
        Step();
    }
    static game::JoystickInput Stick() {
        return engine::FindObjectOfType<game::TwoAxisGestureDetection>()->CurrentRecord();
    }

    std::shared_ptr<game::LevelSettings> settings_;
    float strongestStick_ = 0;
};

class JoystickAndTaps : public LevelFromAFreshStart {
  protected:
    JoystickAndTaps() { Load(5489); }
};

class FirstSend : public LevelFromAFreshStart, public testing::WithParamInterface<uint32_t> {
  protected:
    FirstSend() { Load(GetParam()); }
};

class FreshSpawn : public LevelFromAFreshStart, public testing::WithParamInterface<uint32_t> {
  protected:
    FreshSpawn() { Load(GetParam()); }
};

}  // namespace

TEST_F(JoystickAndTaps, ADragOfTheJoystickNeitherSelectsNorSendsTheCrowdWhileAStillTapDoes) {
    game::MinionUnit& machine = *crowd().minionUnits().front();
    const Vector2 onMachine = ScreenPointOf(Body(machine));
    // A stretch of bare ground left of the crowd, still within the joystick's part of the screen.
    const Vector3 ground = settings_->crowdSpawn + Vector3{-4, 0, -1};
    const Vector2 onGround = ScreenPointOf(ground);
    const Vector2 thumbTravel{120, 0};

    Drag(onMachine + thumbTravel, onMachine, 6);
    ASSERT_GT(strongestStick_, 0.9f) << "the drag steered the avatar with the joystick";
    EXPECT_EQ(crowd().CurrentCrowdState, Selection::NONE) << "a drag that ends on a machine selects nothing";
    Step(6);
    Tap(onMachine);
    ASSERT_EQ(crowd().CurrentCrowdState, Selection::SELECTED)
        << "a still tap on the machine selects the crowd";

    strongestStick_ = 0;
    Drag(onGround + thumbTravel, onGround, 6);
    ASSERT_GT(strongestStick_, 0.9f);
    Step(6);
    EXPECT_EQ(crowd().CurrentCrowdState, Selection::SELECTED) << "a drag that ends on the ground is no order";
    for (const auto& unit : crowd().minionUnits()) {
        EXPECT_EQ(unit->_minionState, game::MinionUnit::MinionStateEnumeration::IDLE) << unit->name();
        EXPECT_EQ(unit->targetWorkPosition, Vector3(0, 0, 0)) << unit->name() << " was sent nowhere";
    }

    Tap(onGround);
    ASSERT_EQ(crowd().CurrentCrowdState, Selection::NONE) << "a still tap on the ground sends the crowd";
    const Vector3 centre = crowd().GetWorkingCenterPosition();
    EXPECT_NEAR(centre.x, ground.x, 0.05f);
    EXPECT_NEAR(centre.z, ground.z, 0.05f);
    for (const auto& unit : crowd().minionUnits())
        EXPECT_EQ(unit->targetWorkPosition, centre) << unit->name();
}

// Sent at the front of the mine right after the start, every machine has claimed a block and
// landed hits on it within five seconds of game time.
TEST_P(FirstSend, EveryMachineIsDrillingWithinFiveSecondsOfTheFirstSend) {
    Tap(ScreenPointOf(Body(*crowd().minionUnits().front())));
    ASSERT_EQ(crowd().CurrentCrowdState, Selection::SELECTED);
    const game::StoneBlock* front =
        game::StoneMineManager::Instance()->GetNearestBlockStoneToMine(settings_->crowdSpawn, 1000);
    ASSERT_NE(front, nullptr);
    const Vector3 target = front->miningPoint->position();
    Tap(ScreenPointOf(target), 0);

    // Each machine's current claim and the block's life when it was claimed: a hit of that
    // machine is a drop below it while the claim holds. A machine quick enough to break its first
    // block and claim the next has landed its hits all the same.
    struct Claim {
        const game::StoneBlock* block = nullptr;
        float lifeAtClaim = 0;
        bool hitLanded = false;
    };
    std::map<const game::MinionUnit*, Claim> claims;
    for (float t = 0; t < 5.0f; t += kFrame) {
        Step();
        std::set<const game::StoneBlock*> held;
        for (const auto& ref : crowd().minionUnits()) {
            const game::MinionUnit* unit = ref.get();
            Claim& claim = claims[unit];
            const game::StoneBlock* block = unit->stoneBlockTarget.get();
            if (block == nullptr) continue;
            ASSERT_TRUE(held.insert(block).second) << "a block claimed by two machines";
            if (block != claim.block) claim = {block, block->BlockLife(), claim.hitLanded};
            if (unit->isDrilling() && block->BlockLife() < claim.lifeAtClaim) claim.hitLanded = true;
        }
    }
    ASSERT_EQ(crowd().CurrentCrowdState, Selection::NONE) << "the crowd was sent";
    for (const auto& ref : crowd().minionUnits()) {
        const game::MinionUnit* unit = ref.get();
        const Vector3 at = unit->transform()->position();
        std::ostringstream where;
        where << unit->name() << " at (" << at.x << ", " << at.z << "), "
              << engine::math::Distance(at, target) << " from the point sent to, state "
              << static_cast<int>(unit->_minionState) << ", walking at "
              << glm::length(unit->agent->velocity());
        EXPECT_TRUE(claims[unit].hitLanded) << where.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FirstSend, testing::Values(5489u, 2u, 4u, 7u, 10u, 13u));

// The machines start well apart: more than a body's length (1.1) between any two centres. The
// navigation only keeps their agents' discs apart (1.1 units), which left bodies spawned close
// together standing end to end or stacked in the player's view.
TEST_P(FreshSpawn, NoTwoMachinesStartInsideEachOther) {
    const auto& units = crowd().minionUnits();
    for (size_t i = 0; i < units.size(); ++i) {
        for (size_t j = i + 1; j < units.size(); ++j) {
            const Vector3 a = units[i]->transform()->position();
            const Vector3 b = units[j]->transform()->position();
            EXPECT_GT(std::hypot(a.x - b.x, a.z - b.z), 1.25f)
                << units[i]->name() << " and " << units[j]->name();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FreshSpawn, testing::Range(1u, 13u));
