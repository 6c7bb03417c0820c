// The cost of the frame itself: the lifecycle walk over many enabled components.
#include <benchmark/benchmark.h>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace {
class Empty : public engine::Component {
  public:
    void Update() override {}
};

// One frame of 10,000 active components whose updates do nothing, spread over objects as a scene
// would (a hundred parents of a hundred children).
void BM_Frame10kComponents(benchmark::State& state) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    for (int p = 0; p < 100; ++p) {
        engine::GameObject* parent = engine::GameObject::Create("parent");
        for (int c = 0; c < 100; ++c) {
            engine::GameObject::Create("child", parent->transform())->AddComponent<Empty>();
        }
    }
    engine.Step(1.0f / 60.0f);  // starts
    for (auto _ : state)
        engine.Step(1.0f / 60.0f);
    state.counters["components"] = static_cast<double>(engine.enabledComponentCount());
}
BENCHMARK(BM_Frame10kComponents)->Unit(benchmark::kMicrosecond);
}  // namespace

namespace {
class Still : public engine::Component {};

// One frame of a scene of 20,000 objects whose components have no per-frame callbacks (a mine's
// blocks): the frame should not grow with them.
void BM_FrameStill20k(benchmark::State& state) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    for (int i = 0; i < 20000; ++i)
        engine::GameObject::Create("block")->AddComponent<Still>();
    engine.Step(1.0f / 60.0f);
    for (auto _ : state)
        engine.Step(1.0f / 60.0f);
}
BENCHMARK(BM_FrameStill20k)->Unit(benchmark::kMicrosecond);

// Unloading a scene of 20,000 root objects.
void BM_SceneTeardown20k(benchmark::State& state) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    engine.scenes().RegisterScene("Field", [](engine::Scene&) {
        for (int i = 0; i < 20000; ++i)
            engine::GameObject::Create("block")->AddComponent<Still>();
    });
    engine.scenes().RegisterScene("Empty", [](engine::Scene&) {});
    for (auto _ : state) {
        state.PauseTiming();
        engine.scenes().LoadScene("Field");
        state.ResumeTiming();
        engine.scenes().LoadScene("Empty");
    }
}
BENCHMARK(BM_SceneTeardown20k)->Unit(benchmark::kMillisecond);
}  // namespace
