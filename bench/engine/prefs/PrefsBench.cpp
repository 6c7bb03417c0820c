// Speed of the preference store at the mine's scale: one float per stone block, 20,000 blocks.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"

namespace {

constexpr int kBlocks = 20000;

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qs-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Keys shaped like the mine's: one per block of a 3-D grid.
std::vector<std::string> BlockKeys() {
    std::vector<std::string> keys;
    keys.reserve(kBlocks);
    for (int i = 0; i < kBlocks; ++i)
        keys.push_back("Mine/Block_" + std::to_string(i % 40) + "_" + std::to_string(i / 40 % 25) + "_" +
                       std::to_string(i / 1000) + "/Health");
    return keys;
}

void FillBlocks(engine::PrefsStore& store, const std::vector<std::string>& keys, float base) {
    for (std::size_t i = 0; i < keys.size(); ++i)
        store.SetFloat(keys[i], base + static_cast<float>(i) * 0.001f);
}

}  // namespace

static void BM_PrefsSetFloat(benchmark::State& state) {
    ScratchFolder folder;
    const auto keys = BlockKeys();
    engine::PrefsStore store;
    store.Open(folder.path() / "prefs.sqlite3");
    FillBlocks(store, keys, 1.0f);
    store.Commit();

    std::size_t i = 0;
    float value = 2.0f;
    for (auto _ : state) {
        store.SetFloat(keys[i], value);
        value += 0.25f;
        if (++i == keys.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(store.count());
}
BENCHMARK(BM_PrefsSetFloat);

static void BM_PrefsCommit20k(benchmark::State& state) {
    ScratchFolder folder;
    const auto keys = BlockKeys();
    engine::PrefsStore store;
    store.Open(folder.path() / "prefs.sqlite3");
    FillBlocks(store, keys, 1.0f);
    if (!store.Commit()) state.SkipWithError("the first commit failed");

    float base = 2.0f;
    for (auto _ : state) {
        state.PauseTiming();
        FillBlocks(store, keys, base);
        base += 1.0f;
        state.ResumeTiming();
        if (!store.Commit()) state.SkipWithError("commit failed");
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_PrefsCommit20k)->Unit(benchmark::kMillisecond);

static void BM_PrefsOpen20k(benchmark::State& state) {
    ScratchFolder folder;
    const auto file = folder.path() / "prefs.sqlite3";
    const auto keys = BlockKeys();
    {
        engine::PrefsStore store;
        store.Open(file);
        FillBlocks(store, keys, 1.0f);
    }

    engine::PrefsStore store;
    for (auto _ : state) {
        store.Open(file);
        float sum = 0.0f;
        for (const std::string& key : keys)
            sum += store.GetFloat(key, -1.0f);
        benchmark::DoNotOptimize(sum);
        if (store.count() != keys.size()) state.SkipWithError("the store lost keys");
        state.PauseTiming();
        store.Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_PrefsOpen20k)->Unit(benchmark::kMillisecond);
