// From the tap on "collect" to the first frame of the next sub-level's mine on the shipped level
// bank: the payout and the finished mine's keys deleted, then, once the panel's two seconds have
// passed, the reload: the old scene torn down, the second sub-level's mine built and its
// navigation baked. The two seconds of waiting frames in between are not counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/input/ButtonHolding.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineManager.h"
#include "game/progression/MineProgressTracker.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/LevelScene.h"
#include "tests/support/EngineTest.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

game::StoneMineManager* CurrentMine() {
    auto* tracker = engine::FindObjectOfType<game::MineProgressTracker>();
    return tracker != nullptr ? tracker->mine() : nullptr;
}

// The collect button's centre on the screen, once the panel shows it.
engine::Vector2 CollectButton() {
    // The cards' price buttons are press buttons too: the panel's is the one named so.
    game::ButtonHolding* button = nullptr;
    for (auto* candidate : engine::FindObjectsOfType<game::ButtonHolding>())
        if (candidate->gameObject()->name() == "CollectButton") button = candidate;
    if (button == nullptr) return {-1, -1};
    const auto corners = engine::RectTransform::Require(*button->gameObject())->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_NextLevel(benchmark::State& state) {
    testing_support::TempFolder data;
    engine::Application::SetPersistentDataPath(data.path());
    engine::Time::UseManualClock();
    auto content = std::make_shared<game::LevelContent>();
    if (const auto error = game::LevelContent::Load(*content)) {
        state.SkipWithError(error->ToString().c_str());
        return;
    }
    engine::Engine engine;
    game::LevelScene::Register(engine.scenes(), content);
    int nextLife = 0;
    for (auto _ : state) {
        // A fresh player at the end of the first mine.
        engine::PlayerPrefs::DeleteAll();
        engine.scenes().LoadScene(game::LevelScene::kSceneName);
        engine.Step(kFrame);
        for (const auto& block : CurrentMine()->stoneBlocks())
            block->Mine(block->blockLifeStrength);
        engine.Step(kFrame);
        const engine::Vector2 collect = CollectButton();
        if (collect.x < 0) {
            state.SkipWithError("the level-end panel shows no collect button");
            return;
        }

        const auto tapped = std::chrono::steady_clock::now();
        engine::Input::Feed::Click(collect);
        engine.Step(kFrame);
        double counted = Seconds(tapped);

        // The panel's wait, uncounted; then the frame of the reload and the new mine's first.
        game::StoneMineManager* finished = CurrentMine();
        for (int waited = 0; CurrentMine() == finished; ++waited) {
            if (waited == 600) {
                state.SkipWithError("no reload within ten seconds of the collect tap");
                return;
            }
            engine.Step(kFrame);
        }
        const auto reloaded = std::chrono::steady_clock::now();
        engine.Step(kFrame);
        counted += Seconds(reloaded);
        state.SetIterationTime(counted);
        nextLife = CurrentMine()->stoneBlocks()[0]->blockLifeStrength;
    }
    state.counters["next_block_life"] = nextLife;
}
BENCHMARK(BM_NextLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace
