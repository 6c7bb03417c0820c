// A headless frame of the shipped level with one of its windows open over it: none (the play with
// the crowd at work, for comparison), the paint shop over the play (opened with its button; the
// game runs on under it) and the options over the menu (opened with its button; the game is
// frozen under it). Each window is opened by a tap and has finished its opening animation before
// the frames are timed.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/game/scenes/LevelBenchSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/core/DataTables.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/LevelScene.h"
#include "game/ui/GameUI.h"
#include "game/ui/Window.h"
#include "game/ui/WindowDirectory.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MenuTap.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

enum class Over { None = 0, Shop = 1, Options = 2 };

engine::GameObject* FindIn(engine::Transform* t, const char* name) {
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        if (child->gameObject()->name() == name) return child->gameObject();
        if (engine::GameObject* found = FindIn(child, name)) return found;
    }
    return nullptr;
}

// A tap on the button `name` of the interface node `node`; false when it is not there.
bool TapButton(const char* node, const char* name) {
    engine::GameObject* root = game::GameUI::Instance()->GetNode(node);
    engine::GameObject* button = root != nullptr ? FindIn(root->transform(), name) : nullptr;
    if (button == nullptr) return false;
    const auto corners = engine::RectTransform::Require(*button)->GetWorldCorners();
    engine::Input::Feed::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    return true;
}

void BM_LevelFrameWindowOpen(benchmark::State& state) {
    const auto over = static_cast<Over>(state.range(0));
    testing_support::TempFolder data;
    engine::Application::SetPersistentDataPath(data.path());
    engine::Time::UseManualClock();
    game::ResetDataTablesForTests();
    auto content = std::make_shared<game::LevelContent>();
    if (const auto error = game::LevelContent::Load(*content)) {
        state.SkipWithError(error->ToString().c_str());
        return;
    }
    engine::Engine engine;
    game::LevelScene::Register(engine.scenes(), content);
    testing_support::AsAReturningPlayer();
    engine.scenes().LoadScene(game::LevelScene::kSceneName);
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i)
            engine.Step(kFrame);
    };
    step(30);
    const char* windowId = nullptr;
    if (over == Over::Options) {
        windowId = "OptionsWindow";
        if (!TapButton("Menu", "OptionsButton")) {
            state.SkipWithError("no options button on the menu");
            return;
        }
    } else {
        testing_support::TapMenu();
        step(2);
        level_bench::SendCrowdToWork();
        step(600);  // walk there and start digging
        if (over == Over::Shop) {
            windowId = "ShopWindow";
            if (!TapButton("GameplayLayer", "ShopButton")) {
                state.SkipWithError("no shop button in the play");
                return;
            }
        }
    }
    step(60);  // the opening animation
    game::Window* window = windowId != nullptr ? game::WindowDirectory::FindWindowById(windowId) : nullptr;
    if (windowId != nullptr && (window == nullptr || !window->isOpened() || window->isAnimating())) {
        state.SkipWithError("the window did not open");
        return;
    }
    for (auto _ : state)
        engine.Step(kFrame);
    state.counters["working"] = level_bench::MachinesAtWork();
    if (window != nullptr && !window->isOpened()) state.SkipWithError("the window closed while timed");
    game::ResetDataTablesForTests();
}
BENCHMARK(BM_LevelFrameWindowOpen)
    ->ArgName("over")  // 0: no window, 1: the shop over the play, 2: the options over the menu
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1200);

}  // namespace
