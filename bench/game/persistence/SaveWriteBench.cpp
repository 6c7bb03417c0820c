// The cost of one full write of the save record as the save manager does it: the text, a
// temporary file beside Save.s, its sync, the rename over the old file and the folder's sync.
// Only forced saves pay it inside a frame; unforced ones come at most once per 10 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "game/persistence/SaveContainer.h"

namespace {

void BM_SaveWrite(benchmark::State& state) {
    std::random_device seed;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qs-bench-save-" + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "Save.s";
    PGSDK::SaveContainer record;
    record.appVersion = "1.0.0";
    record.progression.coins = 123'456'789'012LL;
    record.progression.level = 17;
    record.progression.stoneBlockMined = 4321;
    for (auto _ : state) {
        record.progression.levelDuration += 0.25f;
        if (!record.Save(path)) {
            state.SkipWithError("the save could not be written");
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMicrosecond);

// The record's text alone, to tell the serialising from the file system's part.
void BM_SaveText(benchmark::State& state) {
    PGSDK::SaveContainer record;
    record.appVersion = "1.0.0";
    for (auto _ : state) {
        record.progression.levelDuration += 0.25f;
        benchmark::DoNotOptimize(record.ToXml());
    }
}
BENCHMARK(BM_SaveText)->Unit(benchmark::kMicrosecond);

}  // namespace
