// The cost of the observable values' write rule on the hot path: a write that changes the value
// and notifies its one listener (an upgrade writing a speed that the machines listen to).
#include <benchmark/benchmark.h>

#include "engine/core/Delegate.h"
#include "game/core/IntScriptableData.h"

namespace {
struct Listener {
    int last = 0;
    void OnChanged(int v) { last = v; }
};

void BM_ObservableWriteNotify(benchmark::State& state) {
    auto value = game::CreateAsset<game::IntScriptableData>("BenchCounter");
    Listener listener;
    value->OnValueChange() += engine::Delegate<void(int)>(&listener, &Listener::OnChanged);
    int next = 1;
    for (auto _ : state) {
        value->SetValue(next++);
        benchmark::DoNotOptimize(listener.last);
    }
    if (listener.last != next - 1) state.SkipWithError("the listener missed a write");
}
BENCHMARK(BM_ObservableWriteNotify);
}  // namespace
