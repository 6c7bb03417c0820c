// The stone mine's costs on a mine of 20,000 blocks: the machines' nearest-block search, the
// restore of every block's life at the level's start (and that whole start), and one drill hit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/LayerMask.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/mine/MineSettings.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineGenerator.h"
#include "game/mine/StoneMineManager.h"

namespace {

using engine::Vector3;

// 71 rings from radius 10 hold 20,039 blocks of size 1; the outer ring is at 80. The variants
// are those of the game's mine file.
game::MineSettings BigMine(int piecesPerSide = game::MineSettings{}.fracturePiecesPerSide, int layers = 71) {
    game::MineSettings settings;
    settings.initialRadiusDistance = 10;
    settings.generatedLayerCount = layers;
    settings.stoneSize = 1;
    settings.rowSpacing = 0;
    settings.blockLifeStrength = 10;
    settings.fracturePiecesPerSide = piecesPerSide;
    settings.variants = {{"A", engine::Color::FromHex("#8C7B6B")},
                         {"B", engine::Color::FromHex("#908070")},
                         {"C", engine::Color::FromHex("#877667")},
                         {"D", engine::Color::FromHex("#8E7B69")}};
    return settings;
}

// A data folder of its own for the whole program, removed at exit.
const std::filesystem::path& DataFolder() {
    static const struct Folder {
        std::filesystem::path path;
        Folder() {
            std::random_device seed;
            path = std::filesystem::temp_directory_path() / ("qs-bench-mine-" + std::to_string(seed()));
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } folder;
    return folder.path;
}

// An engine on the benchmark's data folder, on the manual clock.
std::unique_ptr<engine::Engine> NewEngine() {
    engine::Time::UseManualClock();
    engine::Application::SetPersistentDataPath(DataFolder());
    engine::LayerMask::ResetLayerNames();
    return std::make_unique<engine::Engine>();
}

// The ground the machines walk on, baked at its start from its own square.
void AddGround(float size) {
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    engine::NavMeshSurface* surface = ground->AddComponent<engine::NavMeshSurface>();
    engine::NavGeometry geometry;
    geometry.AddQuad({0, 0, 0}, {size, size});
    surface->setSourceGeometry(std::move(geometry));
}

// The stored lives of a mine in the middle of its level: `destroyedPerMille` of the blocks dug
// out, `wornPerMille` left worn (a machine leaves a block worn only when it is called away before
// finishing it, so a real mine holds a few dozen of those), the rest whole.
void StoreLives(const game::StoneMineManager& mine, int destroyedPerMille, int wornPerMille) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> perMille(0, 999);
    std::uniform_int_distribution<int> wornLife(1, 9);
    for (const auto& ref : mine.stoneBlocks()) {
        const game::StoneBlock& block = *ref;
        const int roll = perMille(random);
        float life = static_cast<float>(block.blockLifeStrength);
        if (roll < destroyedPerMille)
            life = 0;
        else if (roll < destroyedPerMille + wornPerMille)
            life = static_cast<float>(wornLife(random));
        engine::PlayerPrefs::SetFloat(block.lifeKey(), life);
    }
    engine::PlayerPrefs::Save();
}

// The mixes the restore is measured with, in per mille of the blocks: destroyed, worn.
struct LifeMix {
    int destroyed, worn;
};
constexpr LifeMix kMixes[] = {
    {120, 3},   // mid-level: 12 % dug out, 60 blocks worn
    {120, 30},  // heavy wear: 600 blocks worn, each spawning its pieces at the start
};

// Writes the stored lives of a mine of `layers` rings to the store file: `destroyedPerMille`
// dug out and `wornPerMille` worn, or an empty store when both are 0. Once per layout for the
// program, as every case that reads the store comes through here.
void PrepareStore(int layers, int destroyedPerMille, int wornPerMille) {
    static int prepared[3] = {-1, -1, -1};
    if (prepared[0] == layers && prepared[1] == destroyedPerMille && prepared[2] == wornPerMille) return;
    auto engine = NewEngine();
    engine::PlayerPrefs::DeleteAll();
    if (destroyedPerMille > 0 || wornPerMille > 0) {
        game::StoneMineManager* mine = game::StoneMineGenerator::BuildMine(BigMine(3, layers));
        StoreLives(*mine, destroyedPerMille, wornPerMille);
    }
    engine::PlayerPrefs::Save();
    prepared[0] = layers;
    prepared[1] = destroyedPerMille;
    prepared[2] = wornPerMille;
}

void PrepareStoredMine(int mix) {
    PrepareStore(BigMine().generatedLayerCount, kMixes[mix].destroyed, kMixes[mix].worn);
}

void BM_NearestBlock(benchmark::State& state) {
    auto engine = NewEngine();
    engine::PlayerPrefs::DeleteAll();
    game::StoneMineManager* mine = game::StoneMineGenerator::BuildMine(BigMine());
    engine->Step(1.0f / 60);
    // Machines search from where they stand: in front of the open outer ring, all around it.
    std::vector<Vector3> standing;
    for (const auto& ref : mine->stoneBlocks()) {
        if (ref->myRawIndex == BigMine().generatedLayerCount - 1 && ref->myIndex % 7 == 0)
            standing.push_back(ref->miningPoint->position());
    }
    size_t next = 0;
    int found = 0;
    for (auto _ : state) {
        game::StoneBlock* block = mine->GetNearestBlockStoneToMine(standing[next], 5);
        benchmark::DoNotOptimize(block);
        found += block != nullptr ? 1 : 0;
        next = next + 1 == standing.size() ? 0 : next + 1;
    }
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
    state.counters["blocks"] = static_cast<double>(mine->stoneBlocks().size());
}
BENCHMARK(BM_NearestBlock)->Unit(benchmark::kMicrosecond);

// The worst place to search from: deep inside the intact mine, where every block near is hidden
// and each one costs its front ray.
void BM_NearestBlockInsideTheMine(benchmark::State& state) {
    auto engine = NewEngine();
    engine::PlayerPrefs::DeleteAll();
    game::StoneMineManager* mine = game::StoneMineGenerator::BuildMine(BigMine());
    engine->Step(1.0f / 60);
    std::vector<Vector3> inside;
    for (const auto& ref : mine->stoneBlocks()) {
        if (ref->myRawIndex == 35 && ref->myIndex % 11 == 0) inside.push_back(ref->transform()->position());
    }
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mine->GetNearestBlockStoneToMine(inside[next], 5));
        next = next + 1 == inside.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_NearestBlockInsideTheMine)->Unit(benchmark::kMicrosecond);

// The restore itself: every block reads its stored life, writes it back, and takes its destroyed
// or worn look. The store is already open (the level's start opened it before the mine).
void BM_MineRestore20k(benchmark::State& state) {
    PrepareStoredMine(static_cast<int>(state.range(0)));
    size_t blocks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<engine::Engine> engine;
        engine = NewEngine();
        benchmark::DoNotOptimize(engine::PlayerPrefs::HasKey("open the store"));
        game::StoneMineManager* mine = game::StoneMineGenerator::BuildMine(BigMine());
        blocks = mine->stoneBlocks().size();
        state.ResumeTiming();
        for (const auto& ref : mine->stoneBlocks())
            ref->InitByStoneMineManager(mine);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_MineRestore20k)->ArgName("mix")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Generation alone: templates, 20,000 blocks with their colliders and obstacles.
void BM_MineGenerate20k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = NewEngine();
        state.ResumeTiming();
        benchmark::DoNotOptimize(game::StoneMineGenerator::BuildMine(BigMine()));
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MineGenerate20k)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole start of the level's mine, from an empty scene to the first frame done: the store
// opened, the ground and the mine built, then the first frame (the ground bakes its navigation
// mesh, the mine restores every block's life, the navigation step takes the dug blocks out, the
// frame's changes are committed). Arguments: the blocks dug out, in per mille, and the rings:
// 71 (20,039 blocks) or 151 (80,569 blocks, past what the navigation's obstacle slots once held).
// Taking the scene apart afterwards is timed apart (teardown_ms).
void BM_MineStart20k(benchmark::State& state) {
    const int dug = static_cast<int>(state.range(0));
    const int layers = static_cast<int>(state.range(1));
    PrepareStore(layers, dug, dug > 0 ? 3 : 0);
    const game::MineSettings settings = BigMine(game::MineSettings{}.fracturePiecesPerSide, layers);
    const float ground = 2.0f * static_cast<float>(settings.OuterReach()) + 20.0f;
    using Clock = std::chrono::steady_clock;
    double generation = 0, firstFrame = 0, teardown = 0;
    size_t blocks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = NewEngine();
        state.ResumeTiming();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(engine::PlayerPrefs::HasKey("open the store"));
        AddGround(ground);
        game::StoneMineManager* mine = game::StoneMineGenerator::BuildMine(settings);
        const auto built = Clock::now();
        engine->Step(1.0f / 60);
        const auto stepped = Clock::now();
        generation += std::chrono::duration<double, std::milli>(built - start).count();
        firstFrame += std::chrono::duration<double, std::milli>(stepped - built).count();
        state.PauseTiming();
        if (mine == nullptr) {
            state.SkipWithError("the mine was refused");
            break;
        }
        blocks = mine->stoneBlocks().size();
        if (mine->DestroyedBlockCount() * 1000 < static_cast<int>(blocks) * dug / 2)
            state.SkipWithError("the stored lives were not restored");
        const auto down = Clock::now();
        engine.reset();
        teardown += std::chrono::duration<double, std::milli>(Clock::now() - down).count();
        state.ResumeTiming();
    }
    // Where the time goes: the store opened and the mine generated; the first frame (the bake, the
    // restore, the navigation step and the commit of the frame).
    state.counters["generate_ms"] = benchmark::Counter(generation, benchmark::Counter::kAvgIterations);
    state.counters["first_frame_ms"] = benchmark::Counter(firstFrame, benchmark::Counter::kAvgIterations);
    state.counters["teardown_ms"] = benchmark::Counter(teardown, benchmark::Counter::kAvgIterations);
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_MineStart20k)
    ->ArgNames({"dug_permille", "layers"})
    ->Args({0, 71})
    ->Args({120, 71})
    ->Args({0, 151})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A frame of the level with the 20,000-block mine standing still (nothing drilled): what the
// mine costs every frame just by being there.
void BM_MineFrame20k(benchmark::State& state) {
    auto engine = NewEngine();
    engine::PlayerPrefs::DeleteAll();
    AddGround(180);
    benchmark::DoNotOptimize(game::StoneMineGenerator::BuildMine(BigMine()));
    engine->Step(1.0f / 60);
    engine->Step(1.0f / 60);
    for (auto _ : state)
        engine->Step(1.0f / 60);
}
BENCHMARK(BM_MineFrame20k)->Unit(benchmark::kMillisecond);

// Times one call; the work between calls (setting up the next block, frames) stays untimed
// without the cost of pausing the benchmark's clocks around it.
template <class F>
void TimeOnce(benchmark::State& state, F&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// Hits on a worn block, the most common hit (the second to the ninth of a block's ten): the
// life written to the store (not committed), the squash, the wear and the flash of every piece
// still standing. Between blocks, untimed: a frame (tweens move, the dead are swept) and the
// block's first hit, which spawns its pieces. Arguments: the pieces a side of the model, and the
// rings of the mine: 8 (the components' default mine, 674 blocks) or 71 (20,039 blocks, where
// every frame walks so many components that each hit starts with cold caches).
void BM_MineHit(benchmark::State& state) {
    const game::MineSettings settings =
        BigMine(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::unique_ptr<engine::Engine> engine;
    game::StoneMineManager* mine = nullptr;
    size_t used = 0, mines = 0;
    game::StoneBlock* block = nullptr;
    for (auto _ : state) {
        if (block == nullptr || block->BlockLife() < 2.0f) {
            // A mine whose blocks are all dug is built again.
            if (mine == nullptr || used == mine->stoneBlocks().size()) {
                engine.reset();
                engine = NewEngine();
                engine::PlayerPrefs::DeleteAll();
                mine = game::StoneMineGenerator::BuildMine(settings);
                used = 0;
                ++mines;
            }
            engine->Step(1.0f / 60);
            block = mine->stoneBlocks()[used++].get();
            block->Mine(1);
        }
        TimeOnce(state, [block] { block->Mine(1); });
    }
    state.counters["mines"] = static_cast<double>(mines);
}
BENCHMARK(BM_MineHit)
    ->ArgNames({"pieces", "layers"})
    ->ArgsProduct({{2, 3}, {8, 71}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(80000);

// A block's first and last hits, for comparison: the first spawns the pre-broken model, the last
// destroys the block (it leaves the physics queries and the navigation mesh, its pieces go).
void BM_MineHitFirstAndLast(benchmark::State& state) {
    const bool last = state.range(0) == 1;
    auto engine = NewEngine();
    engine::PlayerPrefs::DeleteAll();
    game::StoneMineManager* mine = game::StoneMineGenerator::BuildMine(BigMine());
    engine->Step(1.0f / 60);
    const auto& blocks = mine->stoneBlocks();
    size_t used = 0;
    for (auto _ : state) {
        game::StoneBlock* block = blocks[used++ % blocks.size()].get();
        if (last) {
            for (int i = 0; i < block->blockLifeStrength - 1; ++i)
                block->Mine(1);
        }
        if (used % 8 == 0) engine->Step(1.0f / 60);
        TimeOnce(state, [block] { block->Mine(1); });
    }
}
BENCHMARK(BM_MineHitFirstAndLast)
    ->ArgName("last")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(4000);

}  // namespace
