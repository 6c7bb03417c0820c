// Speed of the preference store at the mine's scale: one float per stone block, 20,000 blocks.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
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

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The floor an open is measured against: the same file read straight through SQLite, every row
// stepped and its columns read, with no checks and nothing kept. Returns the rows read, or -1.
// The connection is closed by the caller, as the store's close is not part of its open either.
long long PlainRead(const std::filesystem::path& file, sqlite3*& db, double& checksum) {
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &rows, nullptr) != SQLITE_OK)
        return -1;
    long long count = 0;
    std::size_t bytes = 0;
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(rows, 0);
        bytes += static_cast<std::size_t>(sqlite3_column_bytes(rows, 0));
        const unsigned char* kind = sqlite3_column_text(rows, 1);
        checksum += sqlite3_column_double(rows, 2);
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(kind);
        ++count;
    }
    sqlite3_finalize(rows);
    benchmark::DoNotOptimize(bytes);
    return rc == SQLITE_DONE ? count : -1;
}

// A store file of the mine's 20,000 block lives, committed and closed as a quit leaves it.
void WriteBlockStore(const std::filesystem::path& file, const std::vector<std::string>& keys) {
    engine::PrefsStore store;
    store.Open(file);
    FillBlocks(store, keys, 1.0f);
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

// Opening the mine's store and reading every block's life back, as a level start does. The
// counters set it beside a plain SQLite read of the same rows, taken in turns with the opens so
// both see the same machine: plain_read_ms and open_ms are medians, open_vs_plain their ratio.
static void BM_PrefsOpen20k(benchmark::State& state) {
    ScratchFolder folder;
    const auto file = folder.path() / "prefs.sqlite3";
    const auto keys = BlockKeys();
    WriteBlockStore(file, keys);

    engine::PrefsStore store;
    std::vector<double> opens;
    std::vector<double> plainReads;
    double checksum = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        store.Open(file);
        float sum = 0.0f;
        for (const std::string& key : keys)
            sum += store.GetFloat(key, -1.0f);
        benchmark::DoNotOptimize(sum);
        opens.push_back(MillisecondsSince(start));
        if (store.count() != keys.size()) state.SkipWithError("the store lost keys");
        state.PauseTiming();
        store.Close();
        sqlite3* db = nullptr;
        const Clock::time_point plainStart = Clock::now();
        const long long rows = PlainRead(file, db, checksum);
        plainReads.push_back(MillisecondsSince(plainStart));
        sqlite3_close_v2(db);
        if (rows != static_cast<long long>(keys.size())) state.SkipWithError("the plain read lost rows");
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(checksum);
    const double open = Median(opens);
    const double plain = Median(plainReads);
    state.counters["open_ms"] = open;
    state.counters["plain_read_ms"] = plain;
    state.counters["open_vs_plain"] = plain > 0.0 ? open / plain : 0.0;
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_PrefsOpen20k)->Unit(benchmark::kMillisecond);

// The plain SQLite read of the same rows on its own.
static void BM_PrefsPlainRead20k(benchmark::State& state) {
    ScratchFolder folder;
    const auto file = folder.path() / "prefs.sqlite3";
    WriteBlockStore(file, BlockKeys());

    double checksum = 0.0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (PlainRead(file, db, checksum) != kBlocks) state.SkipWithError("the plain read lost rows");
        state.PauseTiming();
        sqlite3_close_v2(db);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_PrefsPlainRead20k)->Unit(benchmark::kMillisecond);

// A quit on the mine's store: the final commit of the last frame's changes (the argument: how
// many block lives changed), then the close, which folds the write-ahead log into the file. The
// counters give each part's median.
static void BM_PrefsQuit20k(benchmark::State& state) {
    ScratchFolder folder;
    const auto file = folder.path() / "prefs.sqlite3";
    const auto keys = BlockKeys();
    WriteBlockStore(file, keys);
    const auto changed = static_cast<std::size_t>(state.range(0));

    engine::PrefsStore store;
    std::vector<double> commits;
    std::vector<double> closes;
    float base = 2.0f;
    for (auto _ : state) {
        state.PauseTiming();
        store.Open(file);
        for (std::size_t i = 0; i < changed; ++i)
            store.SetFloat(keys[i * keys.size() / changed], base);
        base += 1.0f;
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        if (!store.Commit()) state.SkipWithError("the final commit failed");
        const Clock::time_point committed = Clock::now();
        store.Close();
        commits.push_back(std::chrono::duration<double, std::milli>(committed - start).count());
        closes.push_back(MillisecondsSince(committed));
    }
    state.counters["commit_ms"] = Median(commits);
    state.counters["close_ms"] = Median(closes);
}
BENCHMARK(BM_PrefsQuit20k)->Arg(200)->Arg(kBlocks)->Unit(benchmark::kMillisecond);
