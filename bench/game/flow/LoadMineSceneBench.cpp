// From the loading request to the first frame of Mine_GrassCliff through the loading pipeline, on
// the shipped data, with the mine scenes registered as the executable registers them and the
// game's own loading screen: the screen made and closed over the boot scene (its half second of
// game time stepped without waiting), the old scene unloaded for the empty one, the level scene
// built (ground, mine, crowd, interface) and its first frame run. The fade-out that follows is
// not counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/flow/LoadingManager.h"
#include "game/progression/GameLevelInfo.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/RunObjects.h"
#include "tests/support/EngineTest.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

bool MineSceneActive(engine::Engine& engine) {
    const engine::Scene* active = engine.scenes().GetActiveScene();
    return active != nullptr && active->name() == game::GameScenes::kMineScenes[0];
}

void BM_LoadMineScene(benchmark::State& state) {
    testing_support::TempFolder data;
    engine::Application::SetPersistentDataPath(data.path());
    engine::Time::UseManualClock();
    auto content = std::make_shared<game::LevelContent>();
    if (const auto error = game::LevelContent::Load(*content)) {
        state.SkipWithError(error->ToString().c_str());
        return;
    }
    engine::Engine engine;
    game::GameScenes::Register(engine.scenes(), content);
    // The run's objects, the loading manager with the game's loading screen among them.
    engine.scenes().RegisterScene("Boot", [](engine::Scene&) { game::RunObjects::Ensure(); });
    engine.scenes().LoadScene("Boot");
    engine.Step(kFrame);
    auto level = std::make_shared<game::GameLevelInfo>("Mine_GrassCliff");
    level->m_sceneName = std::string(game::GameScenes::kMineScenes[0]);
    int frames = 0;
    for (auto _ : state) {
        engine::PlayerPrefs::DeleteAll();
        engine.scenes().LoadScene("Boot");
        engine.Step(kFrame);

        const auto requested = std::chrono::steady_clock::now();
        std::shared_ptr<game::LoadingProgress> progress;
        if (!game::LoadingManager::StartLoading(level, progress)) {
            state.SkipWithError("the load was refused");
            return;
        }
        frames = 0;
        while (!MineSceneActive(engine) && frames < 600) {
            engine.Step(kFrame);
            ++frames;
        }
        engine.Step(kFrame);  // the mine scene's first frame
        ++frames;
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - requested).count());
        if (!MineSceneActive(engine)) {
            state.SkipWithError("Mine_GrassCliff never became the active scene");
            return;
        }
        while (!progress->closed())
            engine.Step(kFrame);
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_LoadMineScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace
