// What a running time effect adds to a frame: one engine frame with the time manager in the middle
// of a slow motion's ease (its routine resumed, the time scale and physics step written), against
// the same frame with no effect running. The level frame's own cost is measured as a whole
// elsewhere; this is the effect's share of it.
#include <benchmark/benchmark.h>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/flow/MyTimeManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_FrameWithoutTimeEffect(benchmark::State& bench) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    game::MyTimeManager::Instance();
    engine.Step(kFrame);
    for (auto _ : bench)
        engine.Step(kFrame);
}
BENCHMARK(BM_FrameWithoutTimeEffect);

// The ease-in lasts far beyond the run, so every measured frame takes one step of the ramp.
void BM_FrameWithTimeEffectEasing(benchmark::State& bench) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    game::MyTimeManager* manager = game::MyTimeManager::Instance();
    manager->SlowMotionInOut(0.2f, 1, 1e9f, 0.5f);
    engine.Step(kFrame);
    for (auto _ : bench)
        engine.Step(kFrame);
    if (!manager->isRunning()) bench.SkipWithError("the effect ended during the run");
    bench.counters["timeScale"] = engine::Time::timeScale();
}
BENCHMARK(BM_FrameWithTimeEffectEasing);

}  // namespace
