// The cost of the money text that counters and price labels rebuild whenever an amount changes:
// one ConvertNumber call on amounts of every size the game shows.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "game/economy/UnitConversion.h"

namespace {

void BM_ConvertNumber(benchmark::State& state) {
    // Plain amounts, thousands, millions, billions and a negative, in turn.
    constexpr std::array<float, 8> kAmounts = {7.0f,      999.0f,     1350.0f,       123456.0f,
                                               999950.0f, 1234567.0f, 2500000000.0f, -1500.0f};
    std::size_t next = 0;
    std::size_t characters = 0;
    for (auto _ : state) {
        std::string text = game::UnitConversion::ConvertNumber(kAmounts[next]);
        characters += text.size();
        benchmark::DoNotOptimize(text);
        next = (next + 1) % kAmounts.size();
    }
    if (characters == 0) state.SkipWithError("no text was produced");
}
BENCHMARK(BM_ConvertNumber);

}  // namespace
