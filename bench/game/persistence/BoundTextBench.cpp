// The cost of a bound integer text counting up for one frame: the count's step, the number
// rounded, the format filled in and the label rewritten, inside a headless engine frame with
// nothing else in the scene. The empty frame alone is measured beside it, to tell the two apart.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/DataTables.h"
#include "game/core/IntScriptableData.h"
#include "game/persistence/IntDataText.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_BoundTextCountUp(benchmark::State& state) {
    engine::Time::UseManualClock();
    game::ResetDataTablesForTests();
    auto money = game::CreateAsset<game::IntScriptableData>("Money");
    money->SetValue(0);
    {
        engine::Engine engine;
        engine::GameObject* object = engine::GameObject::Create("Counter");
        auto* label = object->AddComponent<engine::Text>();
        label->setText("{0} $");
        game::IntDataText* text = nullptr;
        {
            engine::Engine::BuildScope scope;
            text = object->AddComponent<game::IntDataText>();
            text->data = money;
            text->animate = true;
            // Long enough that every frame measured is a step of the same count.
            text->animateDuration = 1.0e6f;
        }
        engine.Step(kFrame);
        money->SetValue(2'000'000'000);
        for (auto _ : state) {
            engine.Step(kFrame);
            benchmark::DoNotOptimize(label->text().data());
        }
        if (!text->Tw.IsActive()) state.SkipWithError("the count ended during the run");
    }
    game::ResetDataTablesForTests();
}
BENCHMARK(BM_BoundTextCountUp)->Unit(benchmark::kMicrosecond);

void BM_EmptyHeadlessFrame(benchmark::State& state) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    engine::GameObject::Create("Nothing");
    engine.Step(kFrame);
    for (auto _ : state)
        engine.Step(kFrame);
}
BENCHMARK(BM_EmptyHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
