// The cost of opening a window through the directory, by its node id and with two parameters,
// in Overlay mode over an open window and stacked, and closing it as the player would, both
// without their animations: what a button that shows a window pays, the frame aside.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/GameUI.h"
#include "game/ui/Window.h"
#include "game/ui/WindowDirectory.h"
#include "game/ui/WindowManager.h"

namespace {

game::Window* MakeWindow(game::GameUI& ui, const std::string& id) {
    engine::GameObject* go = engine::GameObject::Create(id, ui.transform());
    engine::RectTransform::Require(*go)->setSizeDelta({800, 800});
    go->AddComponent<engine::Image>();
    auto* window = go->AddComponent<game::Window>();
    window->m_nodeId = id;
    go->SetActive(false);
    return window;
}

void BM_OpenCloseWindow(benchmark::State& bench) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    engine::GameObject* root = engine::GameObject::Create("GameUI");
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::CanvasScaler>();
    auto* ui = root->AddComponent<game::GameUI>();
    ui->BuildWindowLayers(4);
    // A few windows for the directory to look through, one of them open below.
    for (const char* id : {"WinScreen", "LoseScreen", "ShopWindow", "YesNoWindow"})
        MakeWindow(*ui, id);
    game::Window* below = MakeWindow(*ui, "Gameplay");
    game::Window* options = MakeWindow(*ui, "OptionsWindow");
    engine.Step(1.0f / 60);
    game::WindowManager::Instance()->OpenWindow(*below, "Bench", game::WindowOpenModes::None, {}, false,
                                                false, false);

    for (auto _ : bench) {
        game::GenericDataContainer parameters;
        parameters.RegisterKeyValue("MusicState", true);
        parameters.RegisterKeyValue("SoundState", false);
        game::Window* window = nullptr;
        if (!game::WindowDirectory::OpenWindowById("OptionsWindow", window, "MainMenu",
                                                   game::WindowOpenModes::Overlay, parameters, true, false,
                                                   false)) {
            bench.SkipWithError("the window did not open");
            break;
        }
        window->Close(game::WindowCloseModes::RegularClose, false);
        benchmark::DoNotOptimize(window);
    }
    if (options->isOpened()) bench.SkipWithError("the window stayed open");
    bench.counters["budget_us"] = 50;
}

}  // namespace

BENCHMARK(BM_OpenCloseWindow)->Unit(benchmark::kMicrosecond);
