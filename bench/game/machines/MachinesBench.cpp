// The drilling machines' cost per frame: a crowd sent to the edge of a mine, digging it, frame
// after frame (searches, front checks, walking, drilling, the blocks' hits and the navigation
// they carve). Two sizes: ten machines on a mine of about 660 blocks, two hundred on one of about
// 20,000.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/SphereCollider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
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
#include "game/machines/MiningMovementHandler.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/MineSettings.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineGenerator.h"
#include "game/mine/StoneMineManager.h"

namespace {

using engine::Vector3;

constexpr int kGroundLayer = game::layers::kGround.number;
constexpr int kMachineLayer = game::layers::kMinion.number;
constexpr float kFrame = 1.0f / 60.0f;

const std::filesystem::path& DataFolder() {
    static const struct Folder {
        std::filesystem::path path;
        Folder() {
            std::random_device seed;
            path = std::filesystem::temp_directory_path() / ("qs-bench-machines-" + std::to_string(seed()));
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } folder;
    return folder.path;
}

struct Level {
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<game::FloatScriptableData> digging, speed, count, capacity;
    std::shared_ptr<game::IntScriptableData> stone;
    game::StoneMineManager* mine = nullptr;
    game::MinionCrowdMovementManager* crowd = nullptr;
    game::Inventory* inventory = nullptr;
};

std::shared_ptr<const engine::Prefab> MachineTemplate(const Level& level) {
    const int blockLayer = game::StoneMineGenerator::StoneBlockLayer();
    auto digging = level.digging;
    auto speed = level.speed;
    return engine::Prefab::Make("Minion", [=](engine::GameObject& root) {
        root.setLayer(kMachineLayer);
        auto* agent = root.AddComponent<engine::NavMeshAgent>();
        agent->setRadius(0.4f);
        agent->setObstacleAvoidanceType(engine::ObstacleAvoidanceType::LowQuality);
        auto* body = root.AddComponent<engine::SphereCollider>();
        body->setRadius(0.6f);
        body->setCenter({0, 0.6f, 0});
        engine::GameObject* drill = engine::GameObject::Create("Drill", root.transform());
        drill->AddComponent<game::DrillMinionAnimation>();
        engine::GameObject::Create("DrillHead", drill->transform())
            ->AddComponent<game::MiningMovementHandler>();
        auto* unit = root.AddComponent<game::MinionUnit>();
        unit->diggingSpeedValue = digging;
        unit->machineSpeedValue = speed;
        unit->stoneBlockCheckMask = engine::LayerMask::MaskOf(blockLayer);
        unit->minionLayerMask = engine::LayerMask::MaskOf(kMachineLayer);
    });
}

// A mine of `rings` rings from `radius`, its crowd of `machines` sent to its +Z edge, dug for a
// few seconds so the machines are at work.
std::unique_ptr<Level> BuildLevel(int machines, float radius, int rings) {
    auto level = std::make_unique<Level>();
    engine::Time::UseManualClock();
    engine::Application::SetPersistentDataPath(DataFolder());
    engine::LayerMask::ResetLayerNames();
    game::ResetDataTablesForTests();
    level->engine = std::make_unique<engine::Engine>();
    // Every run digs a whole mine: none of an earlier run's wear.
    engine::PlayerPrefs::DeleteAll();
    engine::Random::InitState(3);
    for (const game::GameLayer& layer : game::layers::kAll)
        engine::LayerMask::SetLayerName(layer.number, std::string(layer.name));
    level->digging = game::CreateAsset<game::FloatScriptableData>("DiggingSpeed");
    level->digging->SetValue(100);
    level->speed = game::CreateAsset<game::FloatScriptableData>("MachineSpeed");
    level->speed->SetValue(6);
    level->count = game::CreateAsset<game::FloatScriptableData>("MachineCount");
    level->count->SetValue(static_cast<float>(machines));
    level->stone = game::CreateAsset<game::IntScriptableData>("StoneInventory");
    level->capacity = game::CreateAsset<game::FloatScriptableData>("Capacity");
    level->capacity->SetValue(1e9f);

    const float outer = radius + static_cast<float>(rings);
    const float groundSize = 2 * outer + 40;
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->setLayer(kGroundLayer);
    auto* slab = ground->AddComponent<engine::BoxCollider>();
    slab->setSize({groundSize, 1, groundSize});
    slab->setCenter({0, -0.5f, 0});
    ground->AddComponent<engine::NavMeshSurface>()->setLayerMask(engine::LayerMask::MaskOf(kGroundLayer));

    engine::Instantiate(engine::Prefab("Inventory", [&](engine::GameObject& root) {
        level->inventory = root.AddComponent<game::Inventory>();
        level->inventory->stoneIntScriptableData = level->stone;
        level->inventory->capacityFloatScriptableData = level->capacity;
    }));

    // The stone-gain labels every hit pops.
    auto label = engine::Prefab::Make("StoneGainLabel", [](engine::GameObject& root) {
        root.AddComponent<engine::CanvasGroup>();
        root.AddComponent<game::SimpleFeedback>();
    });
    engine::ObjectPool* labels = engine::ObjectPool::Create("StoneGainPool", label);
    engine::Instantiate(engine::Prefab("PoolReference", [&](engine::GameObject& root) {
        root.AddComponent<game::PoolReference>()->stoneGainFeedbackPool = labels;
    }));

    game::MineSettings settings;
    settings.initialRadiusDistance = radius;
    settings.generatedLayerCount = rings;
    settings.blockLifeStrength = 5;
    level->mine = game::StoneMineGenerator::BuildMine(settings);

    engine::GameObject* spawn = engine::GameObject::Create("SpawningPoint");
    spawn->transform()->setPosition({0, 0, outer + 8});
    auto machine = MachineTemplate(*level);
    engine::Instantiate(engine::Prefab("Crowd", [&](engine::GameObject& root) {
        level->crowd = root.AddComponent<game::MinionCrowdMovementManager>();
        level->crowd->playerMinionCount = level->count;
        level->crowd->spawningPoint = spawn->transform();
        level->crowd->spawnRadiusRange = {1, 8};
        level->crowd->minionPrefab = machine;
    }));
    level->engine->Step(kFrame);
    const Vector3 edge(0, 0, outer + 1);
    level->crowd->SetWorkingCenterPosition(edge);
    level->crowd->SetCrowdDestination(edge);
    for (int i = 0; i < 60 * 8; ++i)
        level->engine->Step(kFrame);
    return level;
}

// Where the digging can go on: the mining point of the minable block nearest the working centre.
bool NextWorkPoint(const Level& level, Vector3& point) {
    const Vector3 centre = level.crowd->GetWorkingCenterPosition();
    game::StoneBlock* block = level.mine->GetNearestBlockStoneToMine(centre, 40);
    if (block == nullptr) return false;
    point = block->miningPoint ? block->miningPoint->position() : block->transform()->position();
    return true;
}

// What the machines' rules leave to dig: standing blocks whose front is open, within a machine's
// search radius of the crowd's working centre. No more machines than these can drill at once.
int OpenBlocksNearCentre(const Level& level) {
    const Vector3 centre = level.crowd->GetWorkingCenterPosition();
    const auto& units = level.crowd->minionUnits();
    if (units.empty() || !units.front()) return 0;
    const float radius = units.front()->blockStoneDetectionRadius;
    int open = 0;
    for (const auto& ref : level.mine->stoneBlocks()) {
        const game::StoneBlock* block = ref.get();
        if (block != nullptr && !block->IsDestroyed() &&
            glm::distance(block->transform()->position(), centre) <= radius && block->IsReachable())
            ++open;
    }
    return open;
}

void BM_MachinesDigging(benchmark::State& state) {
    const int machines = static_cast<int>(state.range(0));
    const int rings = static_cast<int>(state.range(1));
    const float radius = static_cast<float>(state.range(2));
    std::unique_ptr<Level> level = BuildLevel(machines, radius, rings);
    const int stoneBefore = level->inventory->stoneCount();
    int frames = 0;
    double working = 0, open = 0;
    for (auto _ : state) {
        level->engine->Step(kFrame);
        ++frames;
        if (frames % 60 != 0) continue;
        // Once a second, outside the timing: how many dig, and a new order when the blocks around
        // the working centre are used up, as a player would give it.
        state.PauseTiming();
        int digging = 0;
        for (const auto& unit : level->crowd->minionUnits()) {
            if (unit && unit->_minionState == game::MinionUnit::MinionStateEnumeration::MINING) ++digging;
        }
        working += digging;
        open += OpenBlocksNearCentre(*level);
        Vector3 next;
        if (digging == 0 && NextWorkPoint(*level, next)) {
            level->crowd->SetWorkingCenterPosition(next);
            level->crowd->SetCrowdDestination(next);
        }
        state.ResumeTiming();
    }
    const int seconds = frames / 60;
    state.counters["blocks"] = static_cast<double>(level->mine->stoneBlocks().size());
    state.counters["machines_drilling"] = seconds > 0 ? working / seconds : 0;
    state.counters["drilling_share"] = seconds > 0 ? working / seconds / machines : 0;
    state.counters["open_blocks"] = seconds > 0 ? open / seconds : 0;
    state.counters["stone_per_game_second"] =
        frames > 0 ? (level->inventory->stoneCount() - stoneBefore) / (frames * kFrame) : 0;
    level.reset();
    game::ResetDataTablesForTests();
}
// 10 machines and 7 rings from 12 (about 660 blocks); 200 machines and 71 rings from 10 (about
// 20,000 blocks). Thirty seconds of play each, so the counters of two runs describe the same play.
BENCHMARK(BM_MachinesDigging)
    ->Args({10, 7, 12})
    ->Args({200, 71, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1800);

}  // namespace
