// Frame cost of the tween system with the numbers of tweens the game runs at once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An engine on the manual clock with its data folder out of the way.
struct BenchEngine {
    BenchEngine() {
        Time::UseManualClock();
        Application::SetPersistentDataPath(std::filesystem::temp_directory_path() / "qs-bench-tween");
        engine = std::make_unique<Engine>();
    }
    std::unique_ptr<Engine> engine;
};

// One frame's tween pass over 1,000 running float tweens (endless yoyo loops, so none ends).
void BM_Tween1000(benchmark::State& state) {
    BenchEngine bench;
    std::vector<float> values(1000, 0.0f);
    for (float& v : values) {
        Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    bench.engine->Step(kFrame);
    TweenSystem& system = bench.engine->GetSystem<TweenSystem>();
    for (auto _ : state) {
        system.RunPhase(FramePhase::Tweens);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Tween1000)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The same with the game's typical mix on transforms: scale punches, moves and scale tweens.
void BM_TransformTweens1000(benchmark::State& state) {
    BenchEngine bench;
    std::vector<Transform*> blocks;
    for (int i = 0; i < 1000; ++i)
        blocks.push_back(GameObject::Create("block")->transform());
    for (int i = 0; i < 1000; ++i) {
        Transform& t = *blocks[i];
        if (i % 3 == 0) DOPunchScale(t, {-0.2f, 0.32f, -0.2f}, 0.15f, 1, 1.1f).SetLoops(-1);
        if (i % 3 == 1) DOLocalMove(t, {0, 1, 0}, 0.8f).SetRelative().SetLoops(-1, LoopType::Yoyo);
        if (i % 3 == 2) DOScale(t, 2.0f, 0.2f).SetLoops(-1, LoopType::Yoyo);
    }
    bench.engine->Step(kFrame);
    TweenSystem& system = bench.engine->GetSystem<TweenSystem>();
    for (auto _ : state)
        system.RunPhase(FramePhase::Tweens);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TransformTweens1000)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Starting and stopping: the shared bounce on 100 blocks (kill the target's tweens, punch).
void BM_Bounce100(benchmark::State& state) {
    BenchEngine bench;
    std::vector<Transform*> blocks;
    for (int i = 0; i < 100; ++i)
        blocks.push_back(GameObject::Create("block")->transform());
    // Other tweens running meanwhile, which the kills must look past.
    std::vector<float> values(1000, 0.0f);
    for (float& v : values)
        Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f).SetLoops(-1);
    TweenSystem& system = bench.engine->GetSystem<TweenSystem>();
    for (auto _ : state) {
        for (Transform* t : blocks) {
            Tweens::Kill(t);
            t->setLocalScale({1, 1, 1});
            DOPunchScale(*t, {-0.2f, 0.32f, -0.2f}, 0.15f, 1, 1.1f);
        }
        system.RunPhase(FramePhase::Tweens);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Bounce100)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
