// What pooling saves: handing out and taking back a pooled label against instantiating and
// destroying one, and the frame cost of many pending delayed despawns.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Time.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"

namespace {

class Part : public engine::Component {
  public:
    void OnEnable() override { benchmark::DoNotOptimize(transform()->position()); }
};

// A stone-gain label: a root with a few components and two children.
std::shared_ptr<const engine::Prefab> LabelPrefab() {
    return engine::Prefab::Make("Label", [](engine::GameObject& root) {
        root.AddComponent<Part>();
        root.AddComponent<Part>();
        engine::GameObject::Create("text", root.transform())->AddComponent<Part>();
        engine::GameObject::Create("shadow", root.transform())->AddComponent<Part>();
    });
}

void BM_SpawnDespawnPooled(benchmark::State& state) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    engine::ObjectPool* pool = engine::ObjectPool::Create("Labels", LabelPrefab());
    engine::GameObject* machine = engine::GameObject::Create("machine");
    pool->Preload(1);
    for (auto _ : state) {
        engine::GameObject* label = pool->Spawn({0, 2.5f, 0}, engine::math::Identity(), machine->transform());
        pool->Despawn(label);
    }
}
BENCHMARK(BM_SpawnDespawnPooled);

void BM_InstantiateDestroy(benchmark::State& state) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    const auto prefab = LabelPrefab();
    engine::GameObject* machine = engine::GameObject::Create("machine");
    for (auto _ : state) {
        engine::GameObject* label =
            engine::Instantiate(*prefab, {0, 2.5f, 0}, engine::math::Identity(), machine->transform());
        engine::DestroyImmediate(label);
    }
}
BENCHMARK(BM_InstantiateDestroy);

// One frame with `range(0)` labels out; with range(1) set, each waits for its delayed return (none
// due yet). The difference between the two is what the pending returns cost the frame.
void BM_FrameWithLabelsOut(benchmark::State& state) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    engine::ObjectPool* pool = engine::ObjectPool::Create("Labels", LabelPrefab());
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject* label = pool->Spawn({0, 0, 0}, engine::math::Identity());
        if (state.range(1) != 0) pool->Despawn(label, 1e9f);
    }
    engine.Step(1.0f / 60.0f);
    for (auto _ : state)
        engine.Step(1.0f / 60.0f);
    state.counters["pendingReturns"] = pool->pendingDespawnCount();
}
BENCHMARK(BM_FrameWithLabelsOut)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->ArgNames({"labels", "pending"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
