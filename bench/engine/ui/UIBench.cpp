// Costs of the interface per frame on a level-scene HUD: laying out and building the draw list,
// hit-testing a press, and relaying out a counter label that changes every frame; and the draw
// list of a crowd whose every machine carries a world panel, most of them faded out, as the
// level's warning signs are. `per_panel` is flat across crowds when the pass grows no faster than
// the crowd.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

RectTransform* Rect(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                    Vector2 size) {
    RectTransform* rect = RectTransform::Require(*GameObject::Create(name, parent));
    rect->setAnchorMin(anchor);
    rect->setAnchorMax(anchor);
    rect->setSizeDelta(size);
    rect->setAnchoredPosition(position);
    return rect;
}

Text* Label(const std::string& name, Transform* parent, Vector2 position, const std::string& text,
            float size) {
    Text* label = Rect(name, parent, {0.5f, 0.5f}, position, {300, 60})->gameObject()->AddComponent<Text>();
    label->setText(text);
    label->setFontSize(size);
    label->setAlignment(TextAnchor::MiddleCenter);
    return label;
}

// The level scene's interface: wallet, inventory, eight upgrade cards (panel, icon, title, level,
// segment bar, price button), the shop button and a radial cooldown.
struct Hud {
    Engine engine;
    Text* money = nullptr;
    int graphics = 0;

    Hud() {
        Time::UseManualClock();
        Screen::StateWriter::SetSize(540, 960);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        Transform* canvas = root->transform();

        Image* wallet =
            Rect("WalletLayer", canvas, {0.5f, 1}, {0, -80}, {420, 110})->gameObject()->AddComponent<Image>();
        wallet->setCornerRadius(30);
        money = Label("money", wallet->transform(), {20, 0}, "1 250$", 56);
        Image* inventory =
            Rect("inventory", canvas, {0, 1}, {200, -80}, {340, 110})->gameObject()->AddComponent<Image>();
        inventory->setCornerRadius(30);
        Label("count", inventory->transform(), {20, 0}, "12/20", 48);

        for (int i = 0; i < 8; ++i) {
            const float x = -405 + static_cast<float>(i % 4) * 270;
            const float y = 200 + static_cast<float>(i / 4) * 330;
            Image* card =
                Rect("card", canvas, {0.5f, 0}, {x, y}, {250, 310})->gameObject()->AddComponent<Image>();
            card->setCornerRadius(24);
            Transform* t = card->transform();
            Rect("icon", t, {0.5f, 0.5f}, {0, 70}, {110, 110})->gameObject()->AddComponent<Image>();
            Label("title", t, {0, 0}, i % 2 ? "挖矿速度" : "Capacity", 32);
            Label("level", t, {0, -40}, "Lv.3", 28);
            for (int s = 0; s < 5; ++s)
                Rect("segment", t, {0.5f, 0.5f}, {-80.0f + 40.0f * s, -75}, {34, 12})
                    ->gameObject()
                    ->AddComponent<Image>();
            Image* price =
                Rect("price", t, {0.5f, 0}, {0, 40}, {200, 60})->gameObject()->AddComponent<Image>();
            price->gameObject()->AddComponent<Button>();
            Label("priceText", price->transform(), {0, 0}, "150$", 30);
        }
        Image* cooldown =
            Rect("cooldown", canvas, {1, 1}, {-100, -250}, {120, 120})->gameObject()->AddComponent<Image>();
        cooldown->setType(Image::Type::Filled);
        cooldown->setFillAmount(0.7f);
        engine.Step(1.0f / 60);  // warms the glyph atlas
        graphics = static_cast<int>(engine.GetSystem<UISystem>().CollectGraphics().size());
    }
    ~Hud() { Screen::StateWriter::Reset(); }
};

void BM_HudDrawList(benchmark::State& state) {
    Hud hud;
    UISystem& ui = hud.engine.GetSystem<UISystem>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui.BuildDrawList().quads.data());
    }
    state.counters["graphics"] = hud.graphics;
    state.counters["quads"] = static_cast<double>(ui.drawList().quads.size());
}
BENCHMARK(BM_HudDrawList)->Unit(benchmark::kMicrosecond);

void BM_HudRaycast(benchmark::State& state) {
    Hud hud;
    EventSystem* events = EventSystem::current();
    for (auto _ : state) {
        benchmark::DoNotOptimize(events->RaycastAll({135, 120}).size());
    }
}
BENCHMARK(BM_HudRaycast)->Unit(benchmark::kMicrosecond);

void BM_CounterLabelChangingEveryFrame(benchmark::State& state) {
    Hud hud;
    UISystem& ui = hud.engine.GetSystem<UISystem>();
    int value = 1000;
    for (auto _ : state) {
        hud.money->setText(std::to_string(++value) + "$");
        benchmark::DoNotOptimize(ui.BuildDrawList().quads.data());
    }
}
BENCHMARK(BM_CounterLabelChangingEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_FullFrameWithInterface(benchmark::State& state) {
    Hud hud;
    for (auto _ : state)
        hud.engine.Step(1.0f / 60);
}
BENCHMARK(BM_FullFrameWithInterface)->Unit(benchmark::kMicrosecond);

// Machines walking under a camera, each with a sign: a fading group over a world panel facing the
// camera, a rounded plate and a "!". One sign in 25 is shown, as a few machines are full at once.
void BM_WorldPanelCrowd(benchmark::State& state) {
    const int machines = static_cast<int>(state.range(0));
    Engine engine;
    Time::UseManualClock();
    GameObject* eye = GameObject::Create("Main Camera");
    eye->setTag("MainCamera");
    eye->transform()->SetPositionAndRotation({0, 20, -15}, math::Euler(55, 0, 0));
    eye->AddComponent<Camera>();
    std::vector<Transform*> bodies;
    for (int i = 0; i < machines; ++i) {
        GameObject* machine = GameObject::Create("Machine");
        machine->transform()->setPosition({static_cast<float>(i % 25), 0, static_cast<float>(i / 25)});
        bodies.push_back(machine->transform());
        GameObject* sign = GameObject::Create("FullWarningSign", machine->transform());
        sign->transform()->setLocalPosition({0, 2.2f, 0});
        sign->AddComponent<CanvasGroup>()->setAlpha(i % 25 == 0 ? 1.0f : 0.0f);
        GameObject* panel = GameObject::Create("Badge", sign->transform());
        Canvas* canvas = panel->AddComponent<Canvas>();
        canvas->setRenderMode(Canvas::RenderMode::WorldSpace);
        canvas->setFacesCamera(true);
        canvas->setScaleFactor(0.5f);
        canvas->rectTransform()->setSizeDelta({90, 90});
        panel->transform()->setLocalScale({0.01f, 0.01f, 0.01f});
        Image* plate = panel->AddComponent<Image>();
        plate->setCornerRadius(45);
        Label("mark", panel->transform(), {0, 0}, "!", 72);
    }
    UISystem& ui = engine.GetSystem<UISystem>();
    ui.BuildDrawList();  // warms the glyph atlas
    float step = 0;
    for (auto _ : state) {
        // The crowd walks: every panel's pose changes every frame.
        step += 0.01f;
        for (Transform* body : bodies)
            body->setPosition(body->position() + Vector3(0, 0, step > 1 ? -0.01f : 0.01f));
        if (step > 2) step = 0;
        benchmark::DoNotOptimize(ui.BuildDrawList().worldQuads.data());
    }
    state.counters["world_quads"] = static_cast<double>(ui.drawList().worldQuads.size());
    state.counters["per_panel"] =
        benchmark::Counter(static_cast<double>(machines) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldPanelCrowd)
    ->ArgName("machines")
    ->Arg(50)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
