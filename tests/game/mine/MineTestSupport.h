// Shared pieces of the stone mine tests: an engine on a fresh data folder that a test can restart
// on the same folder (a second start of the game), small generated mines, hand-placed blocks for
// the search cases, and a baked ground for the navigation cases.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/LayerMask.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/mine/FractureKit.h"
#include "game/mine/MineSettings.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneBlockMiner.h"
#include "game/mine/StoneMineGenerator.h"
#include "game/mine/StoneMineManager.h"
#include "tests/support/EngineTest.h"

// A machine as the mine sees one: it claims blocks and counts the times it is told its block broke.
struct StandInMiner : game::StoneBlockMiner {
    void StoneBlockDestroyedCallBack() override { ++destroyedCalls; }
    int destroyedCalls = 0;
};

namespace mine_test {

using engine::Vector3;

class MineTest : public ::testing::Test {
  protected:
    MineTest() {
        engine::Application::SetPersistentDataPath(dataFolder_.path());
        Start();
    }
    ~MineTest() override {
        engine_.reset();
        engine::LayerMask::ResetLayerNames();
    }

    // Closes the running engine (which commits and closes the preference store) and starts a new
    // one on the same data folder, as the next launch of the game would.
    void Restart() {
        engine_.reset();
        Start();
    }

    // A restart on an empty store: the next case of a table starts from nothing.
    void FreshStart() {
        Restart();
        engine::PlayerPrefs::DeleteAll();
    }

    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i)
            engine_->Step(dt);
    }

    // One ring of radius 2 (12 blocks of size 1) unless told otherwise.
    static game::MineSettings Tiny(int layers = 1, int life = 10) {
        game::MineSettings settings;
        settings.initialRadiusDistance = 2;
        settings.generatedLayerCount = layers;
        settings.stoneSize = 1;
        settings.rowSpacing = 0;
        settings.blockLifeStrength = life;
        return settings;
    }

    // Builds the mine (its blocks start at the next frame) and checks it was built.
    game::StoneMineManager* Build(const game::MineSettings& settings) {
        game::StoneMineManager* mine = game::StoneMineGenerator::BuildMine(settings);
        EXPECT_NE(mine, nullptr);
        return mine;
    }

    // Builds and starts the mine.
    game::StoneMineManager* BuildAndStart(const game::MineSettings& settings) {
        game::StoneMineManager* mine = Build(settings);
        Step();
        return mine;
    }

    static game::StoneBlock* BlockAt(const game::StoneMineManager& mine, int ring, int place) {
        for (const auto& ref : mine.stoneBlocks()) {
            game::StoneBlock* block = ref.get();
            if (block != nullptr && block->myRawIndex == ring && block->myIndex == place) return block;
        }
        return nullptr;
    }

    // Hand-placed blocks: a manager with no generated blocks, and blocks of the generator's own
    // template put where a case needs them, standing at `foot` and facing `yaw` degrees.
    game::StoneMineManager* EmptyMine() {
        return engine::GameObject::Create("HandMine")->AddComponent<game::StoneMineManager>();
    }
    game::StoneBlock* PlaceBlock(game::StoneMineManager& mine, Vector3 foot, float yaw) {
        if (!template_) {
            const int layer = game::StoneMineGenerator::StoneBlockLayer();
            auto material = std::make_shared<engine::Material>("Standard");
            template_ = game::StoneMineGenerator::MakeBlockTemplate(
                "StoneBlock", 1, 10, layer, engine::MeshFactory::Cube(), material,
                game::FractureKit::MakePreBrokenCube(1, 3, layer));
        }
        engine::GameObject* object = engine::Instantiate(*template_, foot, engine::math::Euler(0, yaw, 0));
        game::StoneBlock* block = object->GetComponent<game::StoneBlock>();
        block->SetReference(static_cast<int>(mine._stoneBlocks.size()), 0);
        mine._stoneBlocks.emplace_back(block);
        return block;
    }

    // A flat ground of `size` around the origin, baked now from its own quad.
    engine::NavMeshSurface* BakeGround(float size = 40) {
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        engine::NavMeshSurface* surface = ground->AddComponent<engine::NavMeshSurface>();
        engine::NavGeometry geometry;
        geometry.AddQuad({0, 0, 0}, {size, size});
        surface->setSourceGeometry(std::move(geometry));
        surface->setBuildOnStart(false);
        EXPECT_TRUE(surface->BuildNavMesh());
        return surface;
    }

    static void HitTimes(game::StoneBlock& block, int hits) {
        for (int i = 0; i < hits; ++i)
            block.Mine(1);
    }

    static int ActivePieces(const game::FractureStoneManager& fracture) {
        int active = 0;
        for (const auto& piece : fracture.pieces) {
            if (piece && piece->activeSelf()) ++active;
        }
        return active;
    }

    testing_support::TempFolder dataFolder_;
    std::unique_ptr<engine::Engine> engine_;

  private:
    void Start() {
        engine::Time::UseManualClock();
        engine::LayerMask::ResetLayerNames();
        engine_ = std::make_unique<engine::Engine>();
        template_.reset();
    }

    std::shared_ptr<const engine::Prefab> template_;
};

}  // namespace mine_test
