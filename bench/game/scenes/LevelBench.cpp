// Frames of the whole mining level while the crowd digs: the default level (10 machines, the
// components' default mine of about 700 blocks) and crowds of 50 to 500 machines on a
// 20,000-block mine (200 is the stress level). The crowd is sent again to the nearest blocks it
// can dig whenever it runs out of work. `per_machine` is the frame's time divided by the crowd:
// flat across the crowds when the frame grows no faster than the crowd. The default level also
// runs without the studio's play-time record, which the run stores every frame, to show its cost.
// The level opens on its menu: every run taps through it first, so the frames timed are the
// play's, with its upgrade cards drawn.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/game/scenes/LevelBenchSupport.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"
#include "game/economy/Inventory.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineManager.h"
#include "game/scenes/LevelScene.h"
#include "game/services/StudioAnalytics.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MenuTap.h"

namespace {
using level_bench::MachinesAtWork;
using level_bench::SendCrowdToWork;
constexpr float kFrame = 1.0f / 60.0f;

void RunLevel(benchmark::State& state, int machines, float radius, int layers, bool studioRecord = true) {
    testing_support::TempFolder data;
    engine::Application::SetPersistentDataPath(data.path());
    engine::Time::UseManualClock();
    engine::Random::InitState(3);
    auto settings = std::make_shared<game::LevelSettings>();
    settings->mine.initialRadiusDistance = radius;
    settings->mine.generatedLayerCount = layers;
    settings->mine.blockLifeStrength = 10;
    settings->groundSize = 2 * (radius + layers) + 40;
    settings->crowdSpawn = {0, 0, -(radius + layers + 4)};
    engine::Engine engine;
    auto content = game::LevelContent::OneMine(*settings);
    content->Upgrade("MachineCount")->baseValue = static_cast<float>(machines);
    content->Upgrade("Capacity")->baseValue = 1000000;
    game::LevelScene::Register(engine.scenes(), content);
    engine.scenes().LoadScene(game::LevelScene::kSceneName);
    if (!studioRecord) engine::Destroy(TG::Studio::Analytics::StudioAnalytics::Instance()->gameObject());
    for (int i = 0; i < 60; ++i)
        engine.Step(kFrame);
    if (!testing_support::TapMenu()) {
        state.SkipWithError("the level's menu is not up to tap");
        return;
    }
    for (int i = 0; i < 2; ++i)
        engine.Step(kFrame);  // the tap lands, then play starts
    SendCrowdToWork();
    for (int i = 0; i < 600; ++i)
        engine.Step(kFrame);  // walk there and start digging
    int frames = 0;
    for (auto _ : state) {
        engine.Step(kFrame);
        if (++frames % 120 == 0 && MachinesAtWork() < machines / 2) {
            state.PauseTiming();
            SendCrowdToWork();
            state.ResumeTiming();
        }
    }
    state.counters["machines"] = machines;
    state.counters["blocks"] = static_cast<double>(game::StoneMineManager::Instance()->stoneBlocks().size());
    state.counters["working"] = MachinesAtWork();
    state.counters["per_machine"] =
        benchmark::Counter(static_cast<double>(machines) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LevelFrameDefault(benchmark::State& state) {
    RunLevel(state, 10, 10, 8, state.range(0) != 0);
}
BENCHMARK(BM_LevelFrameDefault)
    ->ArgName("studio_record")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1200);

void BM_LevelFrameStress(benchmark::State& state) {
    RunLevel(state, 200, 10, 71);
}
BENCHMARK(BM_LevelFrameStress)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_LevelFrame500(benchmark::State& state) {
    RunLevel(state, 500, 10, 71);
}
BENCHMARK(BM_LevelFrame500)->Unit(benchmark::kMillisecond)->Iterations(300);

// The lower points of the curve per machine.
void BM_LevelFrameCrowd(benchmark::State& state) {
    RunLevel(state, static_cast<int>(state.range(0)), 10, 71);
}
BENCHMARK(BM_LevelFrameCrowd)
    ->ArgName("machines")
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
}  // namespace
