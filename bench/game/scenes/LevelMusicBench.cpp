// Making the level's background loop from code, at the rate the levels play it and at the
// effects' rate: what the first level of a run pays once at its load.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioClip.h"
#include "game/scenes/LevelMusic.h"

namespace {

void BM_MakeMusicLoop(benchmark::State& state) {
    const int frequency = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(game::LevelMusic::MakeLoop(frequency));
    state.counters["seconds_of_music"] = game::LevelMusic::kLoopSeconds;
}
BENCHMARK(BM_MakeMusicLoop)->Arg(game::LevelMusic::kFrequency)->Arg(44100)->Unit(benchmark::kMillisecond);

}  // namespace
