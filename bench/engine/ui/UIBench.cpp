// Costs of the interface per frame on a level-scene HUD: laying out and building the draw list,
// hit-testing a press, and relaying out a counter label that changes every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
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

}  // namespace
