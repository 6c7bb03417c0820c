// The level on a mine of some 80,000 blocks, past what the navigation's obstacle slots once held:
// the ground is walkable around it and a crowd sent to its edge reaches a block and drills it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Random.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/Engine.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineGenerator.h"
#include "game/mine/StoneMineManager.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/LevelScene.h"
#include "tests/support/EngineTest.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(BigMine, MachinesOnAnEightyThousandBlockMineReachABlockAndDrillIt) {
    testing_support::TempFolder data;
    engine::Application::SetPersistentDataPath(data.path());
    engine::Time::UseManualClock();
    // A fixed seed makes the draws from the engine's random source the same in each run.
    engine::Random::InitState(3);
    constexpr float kRadius = 10;
    constexpr int kLayers = 151;
    // Checked before the costly build, so a change in how blocks are counted stops the test here
    // and not after a long load.
    ASSERT_GE(game::StoneMineGenerator::CountBlocks(kRadius, kLayers, 1, 0), 80000);
    game::LevelSettings settings;
    settings.mine.initialRadiusDistance = kRadius;
    settings.mine.generatedLayerCount = kLayers;
    // With radius 10 and 151 layers this is 2 * 161 + 40 = 362, so the ground reaches 181 from the
    // centre, 20 past the 161 of radius plus layers. The spawn at z = -165 lies between the two,
    // on the ground and outside the mine.
    settings.groundSize = 2 * (kRadius + kLayers) + 40;
    settings.crowdSpawn = {0, 0, -(kRadius + kLayers + 4)};
    auto content = game::LevelContent::OneMine(settings);
    content->Upgrade("MachineCount")->baseValue = 20;

    engine::Engine engine;
    game::LevelScene::Register(engine.scenes(), content);
    engine.scenes().LoadScene(game::LevelScene::kSceneName);
    // Half a second of frames lets the scene build up before its parts are looked at.
    for (int i = 0; i < 30; ++i)
        engine.Step(kFrame);
    ASSERT_TRUE(engine.GetSystem<engine::NavMeshSystem>().hasNavMesh());
    game::StoneMineManager* mine = game::StoneMineManager::Instance();
    ASSERT_NE(mine, nullptr);
    ASSERT_GE(mine->BlockCount(), 80000);

    // The order a player gives: the crowd to the open block nearest to it.
    auto* crowd = game::MinionCrowdMovementManager::Instance();
    ASSERT_FALSE(crowd->minionUnits().empty());
    const engine::Vector3 from = crowd->minionUnits().front()->transform()->position();
    const game::StoneBlock* nearest = mine->GetNearestBlockStoneToMine(from, 10000);
    ASSERT_NE(nearest, nullptr);
    crowd->SetWorkingCenterPosition(nearest->miningPoint->position());
    crowd->SetCrowdDestination(nearest->miningPoint->position());

    bool drilled = false;
    // Runs at most 30 * 60 = 1800 frames and looks at the blocks once per simulated second, since
    // going through some 80,000 of them in each frame would be slow. The first hit found ends the
    // wait.
    for (int second = 0; second < 30 && !drilled; ++second) {
        for (int i = 0; i < 60; ++i)
            engine.Step(kFrame);
        for (const auto& ref : mine->stoneBlocks()) {
            // Layers count from 0, so the outer ring is 150. Life below the block's full strength
            // means that a drill has hit it; the block need not be broken.
            if (ref && ref->myRawIndex == kLayers - 1 && ref->BlockLife() < ref->blockLifeStrength)
                drilled = true;
        }
    }
    EXPECT_TRUE(drilled) << "no block of the outer ring took a hit in 30 s";
}

}  // namespace
