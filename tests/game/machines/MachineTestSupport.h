// Shared pieces of the drilling machine and crowd tests: a running engine with a walkable ground
// on the "Ground" layer, a camera looking straight down at it, the inventory, the stone-gain pool,
// a tiny generated mine or hand-placed blocks, and a crowd of a few machines built from one
// machine template (agent, collider on the machine layer, drill, drill head, warning sign,
// outline).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/SphereCollider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/DataTables.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/IntScriptableData.h"
#include "game/core/Layers.h"
#include "game/core/PoolReference.h"
#include "game/economy/Inventory.h"
#include "game/feedback/SimpleFeedback.h"
#include "game/machines/DrillMinionAnimation.h"
#include "game/machines/FullWarningSign.h"
#include "game/machines/MiningMovementHandler.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/machines/OutlineSetter.h"
#include "game/machines/WorkTargetDisplay.h"
#include "game/mine/FractureKit.h"
#include "game/mine/MineSettings.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineGenerator.h"
#include "game/mine/StoneMineManager.h"
#include "tests/support/EngineTest.h"

namespace machine_test {

using engine::Vector2;
using engine::Vector3;

inline constexpr int kGroundLayer = game::layers::kGround.number;
inline constexpr int kMachineLayer = game::layers::kMinion.number;
inline constexpr float kCameraHeight = 40;

class MachineTest : public testing_support::EngineTest {
  protected:
    MachineTest() {
        game::ResetDataTablesForTests();
        engine::LayerMask::ResetLayerNames();
        for (const game::GameLayer& layer : game::layers::kAll)
            engine::LayerMask::SetLayerName(layer.number, std::string(layer.name));
        engine::Random::InitState(11);
        digging = game::CreateAsset<game::FloatScriptableData>("DiggingSpeed");
        digging->SetValue(100);
        walkingSpeed = game::CreateAsset<game::FloatScriptableData>("MachineSpeed");
        walkingSpeed->SetValue(6);
        machineCount = game::CreateAsset<game::FloatScriptableData>("MachineCount");
        stone = game::CreateAsset<game::IntScriptableData>("StoneInventory");
        capacity = game::CreateAsset<game::FloatScriptableData>("Capacity");
        capacity->SetValue(1000);
    }
    ~MachineTest() override {
        game::ResetDataTablesForTests();
        engine::LayerMask::ResetLayerNames();
    }

    // ---- the level around the machines ----

    // A walkable slab whose top is y = 0, on the "Ground" layer; its mesh is baked at scene start,
    // with the blocks built before that carved out.
    void BuildGround(float size = 40) {
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        ground->setLayer(kGroundLayer);
        auto* collider = ground->AddComponent<engine::BoxCollider>();
        collider->setSize({size, 1, size});
        collider->setCenter({0, -0.5f, 0});
        ground->AddComponent<engine::NavMeshSurface>()->setLayerMask(engine::LayerMask::MaskOf(kGroundLayer));
    }

    // The main camera, high above the origin and looking straight down (+X to the right of the
    // screen, +Z up the screen).
    engine::Camera* BuildCamera() {
        engine::GameObject* object = engine::GameObject::Create("Main Camera");
        object->setTag("MainCamera");
        object->transform()->SetPositionAndRotation({0, kCameraHeight, 0}, engine::math::Euler(90, 0, 0));
        camera = object->AddComponent<engine::Camera>();
        return camera;
    }

    // A root object made the way a scene file would make it: `fill` sets the fields before any
    // creation handler runs.
    static engine::GameObject* Make(const std::string& name,
                                    const std::function<void(engine::GameObject&)>& fill) {
        return engine::Instantiate(engine::Prefab(name, fill));
    }

    game::Inventory* BuildInventory(int stoneCapacity = 1000) {
        capacity->SetValue(static_cast<float>(stoneCapacity));
        Make("Inventory", [this](engine::GameObject& root) {
            inventory = root.AddComponent<game::Inventory>();
            inventory->stoneIntScriptableData = stone;
            inventory->capacityFloatScriptableData = capacity;
        });
        return inventory;
    }

    // The scene's pool registry with a pool of stone-gain labels.
    engine::ObjectPool* BuildStoneGainPool() {
        auto label = engine::Prefab::Make("StoneGainLabel", [](engine::GameObject& root) {
            root.AddComponent<engine::CanvasGroup>();
            root.AddComponent<game::SimpleFeedback>();
        });
        stoneGainPool = engine::ObjectPool::Create("StoneGainPool", label);
        Make("PoolReference", [this](engine::GameObject& root) {
            root.AddComponent<game::PoolReference>()->stoneGainFeedbackPool = stoneGainPool;
        });
        return stoneGainPool;
    }

    // Rings of blocks around the origin: the first ring at radius 2 holds 12 blocks of size 1.
    game::StoneMineManager* BuildMine(int layers = 1, int life = 10) {
        game::MineSettings settings;
        settings.initialRadiusDistance = 2;
        settings.generatedLayerCount = layers;
        settings.stoneSize = 1;
        settings.rowSpacing = 0;
        settings.blockLifeStrength = life;
        mine = game::StoneMineGenerator::BuildMine(settings);
        EXPECT_NE(mine, nullptr);
        return mine;
    }

    // A mine with no generated blocks, for blocks placed by hand.
    game::StoneMineManager* BuildEmptyMine() {
        mine = engine::GameObject::Create("HandMine")->AddComponent<game::StoneMineManager>();
        return mine;
    }

    // A block of size 1 standing at `foot`, its open side turned `yaw` degrees from +Z, listed in
    // the mine (which starts it at scene start).
    game::StoneBlock* PlaceBlock(Vector3 foot, float yaw) {
        if (!blockTemplate_) {
            const int layer = game::StoneMineGenerator::StoneBlockLayer();
            blockTemplate_ = game::StoneMineGenerator::MakeBlockTemplate(
                "StoneBlock", 1, 10, layer, engine::MeshFactory::Cube(),
                std::make_shared<engine::Material>("Standard"),
                game::FractureKit::MakePreBrokenCube(1, 3, layer));
        }
        engine::GameObject* object =
            engine::Instantiate(*blockTemplate_, foot, engine::math::Euler(0, yaw, 0));
        game::StoneBlock* block = object->GetComponent<game::StoneBlock>();
        block->SetReference(static_cast<int>(mine->_stoneBlocks.size()), 0);
        mine->_stoneBlocks.emplace_back(block);
        return block;
    }

    // ---- the machines ----

    // The machine template every crowd of these tests spawns.
    std::shared_ptr<const engine::Prefab> MachineTemplate() {
        const int blockLayer = game::StoneMineGenerator::StoneBlockLayer();
        auto diggingValue = digging;
        auto speedValue = walkingSpeed;
        return engine::Prefab::Make("Minion", [=](engine::GameObject& root) {
            root.setLayer(kMachineLayer);
            auto* walker = root.AddComponent<engine::NavMeshAgent>();
            walker->setRadius(0.4f);
            walker->setAcceleration(40);
            walker->setAngularSpeed(720);
            auto* body = root.AddComponent<engine::SphereCollider>();
            body->setRadius(0.6f);
            body->setCenter({0, 0.6f, 0});
            root.AddComponent<engine::Outline>();
            root.AddComponent<game::OutlineSetter>();

            engine::GameObject* drill = engine::GameObject::Create("Drill", root.transform());
            drill->transform()->setLocalPosition({0, 0.5f, 0.6f});
            auto* spin = drill->AddComponent<game::DrillMinionAnimation>();
            engine::GameObject* sparks = engine::GameObject::Create("Sparks", drill->transform());
            auto* particles = sparks->AddComponent<engine::ParticleSystem>();
            particles->main.playOnAwake = false;
            spin->drillParticles = particles;
            engine::GameObject* head = engine::GameObject::Create("DrillHead", drill->transform());
            head->AddComponent<game::MiningMovementHandler>();
            engine::GameObject* sign = engine::GameObject::Create("FullWarningSign", root.transform());
            sign->transform()->setLocalPosition({0, 3, 0});
            sign->AddComponent<engine::CanvasGroup>();
            sign->AddComponent<game::FullWarningSign>();

            auto* unit = root.AddComponent<game::MinionUnit>();
            unit->diggingSpeedValue = diggingValue;
            unit->machineSpeedValue = speedValue;
            unit->stoneBlockCheckMask = engine::LayerMask::MaskOf(blockLayer);
            unit->minionLayerMask = engine::LayerMask::MaskOf(kMachineLayer);
        });
    }

    // The crowd manager, spawning `count` machines at scene start within `radius` of `around`.
    game::MinionCrowdMovementManager* BuildCrowd(float count, Vector3 around, Vector2 radius = {0.5f, 1.5f}) {
        machineCount->SetValue(count);
        engine::GameObject* point = engine::GameObject::Create("SpawningPoint");
        point->transform()->setPosition(around);
        auto machine = MachineTemplate();
        Make("Crowd", [&](engine::GameObject& root) {
            crowd = root.AddComponent<game::MinionCrowdMovementManager>();
            crowd->playerMinionCount = machineCount;
            crowd->spawningPoint = point->transform();
            crowd->spawnRadiusRange = radius;
            crowd->minionPrefab = machine;
        });
        return crowd;
    }

    // The ground marker of the working centre.
    game::WorkTargetDisplay* BuildMarker() {
        Make("WorkTarget",
             [this](engine::GameObject& root) { marker = root.AddComponent<game::WorkTargetDisplay>(); });
        return marker;
    }

    std::vector<game::MinionUnit*> Machines() const {
        std::vector<game::MinionUnit*> units;
        for (const auto& unit : crowd->minionUnits())
            units.push_back(unit.get());
        return units;
    }

    // ---- input ----

    Vector2 ScreenPointOf(Vector3 world) const {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    // A press at `screen` in the next frame and its release in the frame after.
    void Tap(Vector2 screen) {
        engine::Input::Feed::MouseMove(screen);
        engine::Input::Feed::MouseButton(0, true);
        Step();
        engine::Input::Feed::MouseButton(0, false);
        Step();
    }
    void TapWorld(Vector3 world) { Tap(ScreenPointOf(world)); }

    // Steps frames until `done` holds, at most `seconds` of game time; true when it held.
    bool RunUntil(const std::function<bool()>& done, float seconds, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < seconds; t += dt) {
            if (done()) return true;
            Step(1, dt);
        }
        return done();
    }

    // Every claim is mutual and no block is held by two machines; empty when so, else what broke.
    std::string ClaimViolation() const {
        std::vector<const game::StoneBlock*> held;
        for (game::MinionUnit* unit : Machines()) {
            if (unit == nullptr) continue;
            const game::StoneBlock* target = unit->stoneBlockTarget.get();
            if (target == nullptr) continue;
            if (target->minionUnit() != unit)
                return unit->name() + " holds a block that names another machine";
            for (const game::StoneBlock* other : held) {
                if (other == target) return "two machines hold block " + target->lifeKey();
            }
            held.push_back(target);
        }
        if (mine != nullptr) {
            for (const auto& ref : mine->stoneBlocks()) {
                const game::StoneBlock* block = ref.get();
                const auto* unit =
                    block != nullptr ? dynamic_cast<const game::MinionUnit*>(block->minionUnit()) : nullptr;
                if (unit != nullptr && unit->stoneBlockTarget.get() != block)
                    return "block " + block->lifeKey() + " names a machine that does not hold it";
            }
        }
        return {};
    }

    // Stone taken out of the mine's blocks so far: full life minus life left, over every block.
    int LifeTaken() const {
        int taken = 0;
        for (const auto& ref : mine->stoneBlocks()) {
            const game::StoneBlock* block = ref.get();
            taken += block->blockLifeStrength - static_cast<int>(block->BlockLife());
        }
        return taken;
    }

    std::shared_ptr<game::FloatScriptableData> digging;
    std::shared_ptr<game::FloatScriptableData> walkingSpeed;
    std::shared_ptr<game::FloatScriptableData> machineCount;
    std::shared_ptr<game::IntScriptableData> stone;
    std::shared_ptr<game::FloatScriptableData> capacity;

    engine::Camera* camera = nullptr;
    game::Inventory* inventory = nullptr;
    engine::ObjectPool* stoneGainPool = nullptr;
    game::StoneMineManager* mine = nullptr;
    game::MinionCrowdMovementManager* crowd = nullptr;
    game::WorkTargetDisplay* marker = nullptr;

  private:
    std::shared_ptr<const engine::Prefab> blockTemplate_;
};

}  // namespace machine_test
