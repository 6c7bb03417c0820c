/*
 * Checks that clearing the mine plays a slow motion first and raises the level's end only
 * afterwards, at normal speed and once. The fixture joins a mine to the component and listens to
 * the EndingManager, noting the time scale and physics step at the moment the end is raised. Tests
 * start the effect by raising the mine's cleared event, or by building a mine whose saved blocks
 * are already gone, and then step frames. They also cover destroying the component midway and
 * handing the level's end over from the progress tracker.
 */
#include "game/scenes/LastBlockSlowMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "game/flow/MyTimeManager.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineManager.h"
#include "game/progression/EndingManager.h"
#include "game/progression/MineProgressTracker.h"
#include "tests/support/EngineTest.h"

using engine::GameObject;
using engine::Time;
using game::LastBlockSlowMotion;

namespace {

// What the game's speed was each time the level's end was raised.
struct Endings {
    std::vector<float> timeScales;
    std::vector<float> physicsSteps;
};

// A mine with no blocks, watched by the component. One frame passes before the test, so both have
// had their first update when the mine is cleared.
class LastBlock : public testing_support::EngineTest {
  protected:
    LastBlock() {
        mine_ = GameObject::Create("Mine")->AddComponent<game::StoneMineManager>();
        slowMotion_ = GameObject::Create("LastBlockSlowMotion")->AddComponent<LastBlockSlowMotion>();
        slowMotion_->mine = mine_;
        game::EndingManager::Instance()->onStartEnding.AddListener(
            engine::Delegate<void()>(&endings_, [this] {
                // Read inside the event, since by the time a test looks, the speed could have
                // changed again.
                endings_.timeScales.push_back(Time::timeScale());
                endings_.physicsSteps.push_back(Time::fixedDeltaTime());
            }));
        Step(1);
    }

    game::StoneMineManager* mine_;
    LastBlockSlowMotion* slowMotion_;
    Endings endings_;
};

}  // namespace

class LastBlockAtFrameRate : public LastBlock, public testing::WithParamInterface<int> {};

// The level's end waits for the whole effect in real time, at either frame rate, and comes at
// normal speed with the physics step back, once.
TEST_P(LastBlockAtFrameRate, TheLevelEndsOnceAtNormalSpeedAfterTheSlowMotion) {
    // The parameter is in frames per second: 30 gives steps of about 0.033 s.
    const float frame = 1.0f / static_cast<float>(GetParam());
    mine_->onMineCleared.Invoke();
    EXPECT_TRUE(slowMotion_->isPlaying());
    float elapsed = 0;
    float slowest = 1;
    // The limit of 5 seconds turns an end that never comes into a failure instead of an endless
    // loop.
    while (endings_.timeScales.empty() && elapsed < 5) {
        Step(1, frame);
        elapsed += frame;
        slowest = std::min(slowest, Time::timeScale());
    }
    EXPECT_NEAR(slowest, slowMotion_->timeScaleTarget, 1e-3f);
    EXPECT_GE(elapsed, slowMotion_->effectDuration() - 1e-4f);
    // The end may come up to two frames late, about 0.067 s at 30 frames per second.
    EXPECT_LE(elapsed, slowMotion_->effectDuration() + 2 * frame);
    ASSERT_EQ(endings_.timeScales.size(), 1u);
    EXPECT_EQ(endings_.timeScales[0], 1);
    EXPECT_FLOAT_EQ(endings_.physicsSteps[0], game::MyTimeManager::Instance()->fixedTimestep);
    EXPECT_FALSE(slowMotion_->isPlaying());

    // Clearing the mine again must not end the level again, even after 120 more frames.
    mine_->onMineCleared.Invoke();
    Step(120, frame);
    EXPECT_EQ(endings_.timeScales.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LastBlock, LastBlockAtFrameRate, testing::Values(30, 60));

TEST_F(LastBlock, AComponentGoneUnderTheEffectNeverEndsTheLevelAndTheGameComesBackToSpeed) {
    mine_->onMineCleared.Invoke();
    // Twenty frames in, the effect is still running, so the component goes while the game is
    // slowed.
    Step(20);
    engine::Destroy(slowMotion_->gameObject());
    Step(120);
    EXPECT_TRUE(endings_.timeScales.empty());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(LastBlock, TheBuilderTakesTheLevelsEndOverFromTheTracker) {
    engine::LogCapture log;  // a tracker without its level loader says so
    auto* tracker = GameObject::Create("LevelLoader")->AddComponent<game::MineProgressTracker>();
    ASSERT_TRUE(tracker->endsLevelOnClear);
    LastBlockSlowMotion* built = game::BuildLastBlockSlowMotion(*tracker);
    // Both would otherwise raise the end for the same cleared mine.
    EXPECT_FALSE(tracker->endsLevelOnClear);
    EXPECT_EQ(built->tracker.get(), tracker);
    EXPECT_TRUE(built->triggersEnding);
}

// A mine restored with no block left is cleared at its start: the level ends again, after the
// slow motion, once, whichever of the mine and the component starts first.
TEST_F(LastBlock, AMineRestoredDugOutEndsTheLevelOnceAfterTheSlowMotion) {
    for (const bool mineFirst : {true, false}) {
        SCOPED_TRACE(mineFirst);
        // Both rounds share the fixture, so the record starts empty each time.
        endings_ = {};
        // A saved life of 0 marks the block as destroyed. It has to be stored before the block
        // starts, under the same pair of numbers that SetReference gets below in reverse order.
        engine::PlayerPrefs::SetFloat(game::StoneBlock::LifeKey(7, 0), 0);
        game::StoneMineManager* mine = nullptr;
        LastBlockSlowMotion* slowMotion = nullptr;
        {
            engine::Engine::BuildScope build;
            const auto makeMine = [&] {
                mine = GameObject::Create("Restored")->AddComponent<game::StoneMineManager>();
                auto* block =
                    GameObject::Create("Block", mine->transform())->AddComponent<game::StoneBlock>();
                block->SetReference(0, 7);
                mine->_stoneBlocks.emplace_back(block);
            };
            if (mineFirst) makeMine();
            slowMotion = GameObject::Create("SlowMotion")->AddComponent<LastBlockSlowMotion>();
            if (!mineFirst) makeMine();
        }
        // Set before the first step, so the link is there when the restored mine reports itself
        // cleared.
        slowMotion->mine = mine;
        Step(1);
        ASSERT_EQ(mine->DestroyedBlockCount(), 1);
        EXPECT_TRUE(slowMotion->isPlaying());
        Step(120);
        EXPECT_EQ(endings_.timeScales.size(), 1u);
        // Removes this round's pair, and the step after it lets that take effect before the other
        // order is built.
        engine::Destroy(mine->gameObject());
        engine::Destroy(slowMotion->gameObject());
        Step(1);
    }
}
