// What the studio's play-time record, stored every frame, costs a frame: a small scene stepped
// without it, with it, and with one preference written every frame instead (the store's normal
// commit, for comparison) and with both; and the record's own writing and reading.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/services/StudioAnalytics.h"
#include "game/services/TrackedDatas.h"
#include "tests/support/EngineTest.h"

namespace {

// A scene object that does a little work every frame.
class Spinner : public engine::Component {
  public:
    void Update() override { transform()->Rotate(engine::Vector3(0, 1, 0)); }
};

// Writes one int every frame, as a component with a changing saved value would.
class Counter : public engine::Component {
  public:
    void Update() override { engine::PlayerPrefs::SetInt("Bench.Counter", ++count_); }

  private:
    int count_ = 0;
};

enum Variant { kWithout = 0, kWithStudioAnalytics = 1, kWithOneStoredInt = 2, kWithBoth = 3 };

void BM_SmallSceneFrame(benchmark::State& state) {
    testing_support::TempFolder folder;
    engine::Application::SetPersistentDataPath(folder.path());
    {
        engine::Engine engine;
        for (int i = 0; i < 50; ++i)
            engine::GameObject::Create("Spinner")->AddComponent<Spinner>();
        if (state.range(0) == kWithStudioAnalytics || state.range(0) == kWithBoth)
            engine::GameObject::Create("Studio")->AddComponent<TG::Studio::Analytics::StudioAnalytics>();
        if (state.range(0) == kWithOneStoredInt || state.range(0) == kWithBoth)
            engine::GameObject::Create("Counter")->AddComponent<Counter>();
        engine::PlayerPrefs::SetInt("Bench.Opened", 1);
        for (int i = 0; i < 60; ++i)
            engine.Step(1.0f / 60);
        for (auto _ : state)
            engine.Step(1.0f / 60);
    }
    const char* labels[] = {"without the studio record", "with StudioAnalytics",
                            "with one int stored a frame", "with one int stored a frame and StudioAnalytics"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_SmallSceneFrame)
    ->Arg(kWithout)
    ->Arg(kWithStudioAnalytics)
    ->Arg(kWithOneStoredInt)
    ->Arg(kWithBoth)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

TG::Studio::Analytics::TrackedDatas PlayedRecord() {
    TG::Studio::Analytics::TrackedDatas record;
    record.timePlayed = 12345.678f;
    record.timeSessionPlayed = 321.5f;
    record.lastDateConnection = TG::Studio::Analytics::SerializableDateTime::FromDate(2026, 12, 26, 10);
    record.totalDailySession = 3;
    record.li_StratProgression = {{1, 4}, {2, 3}, {3, 1}};
    record.playerDatas = {7, 2, 1000.25f};
    return record;
}

void BM_TrackedDatasWriteJson(benchmark::State& state) {
    TG::Studio::Analytics::TrackedDatas record = PlayedRecord();
    std::string text;
    for (auto _ : state) {
        record.timePlayed += 1.0f / 60;
        text.clear();
        record.WriteJson(text);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_TrackedDatasWriteJson);

void BM_TrackedDatasRead(benchmark::State& state) {
    const std::string text = PlayedRecord().ToJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(TG::Studio::Analytics::TrackedDatas::FromJson(text));
}
BENCHMARK(BM_TrackedDatasRead);

}  // namespace
