/*
 * Builds the debug console's interface in one pass and returns plain pointers to the parts it
 * made. The console layer goes up first, with its DebugConsole component, labels and buttons, and
 * each button's click is then bound to a method of that one component. The layer is switched off
 * once everything in it is wired. The tap target that opens it is made last and under a different
 * parent, so it does not go inactive along with the layer.
 */
#include "game/scenes/DebugConsolePanel.h"

#include <functional>

#include "engine/core/Delegate.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/persistence/DebugConsole.h"
#include "game/scenes/SceneParts.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

using namespace parts;

namespace {

const Color kButtonColor = Color::FromHex("#3D7DD8");
const Color kClearColor = Color::FromHex("#D8553D");

// A coloured button of `size` at `position` about the panel's centre, its label in white.
engine::Button* ConsoleButton(const char* name, engine::Transform* panel, Vector2 position, Vector2 size,
                              const char* caption, Color color) {
    RectTransform* rect = ButtonFace(name, panel, {0.5f, 0.5f}, position, size, color, caption, 50);
    // With the pivot in the middle, `position` is the button's own centre: a 340 wide button at x
    // -200 spans -370 to -30.
    rect->setPivot({0.5f, 0.5f});
    auto* button = rect->gameObject()->AddComponent<engine::Button>();
    // Relies on ButtonFace having put an Image on the same object; the button takes that picture
    // as its target graphic.
    button->setTargetGraphic(rect->gameObject()->GetComponent<engine::Image>());
    return button;
}

}  // namespace

DebugConsolePanel DebugConsolePanel::Build(engine::Transform* gameplayLayer, engine::Transform* canvas) {
    DebugConsolePanel out;

    // The whole console layer: a dim backdrop that keeps taps off the game, and the panel on it.
    RectTransform* layer = Stretch("DebugConsole", canvas);
    out.panel = layer->gameObject();
    engine::Image* backdrop = layer->gameObject()->AddComponent<engine::Image>();
    backdrop->setColor(Color(0, 0, 0, 0.55f));
    out.console = layer->gameObject()->AddComponent<DebugConsole>();

    RectTransform* panel = UiRect("Panel", layer->transform(), {0.5f, 0.5f}, {0, 0}, {860, 1000});
    panel->setPivot({0.5f, 0.5f});
    Rounded(*panel->gameObject(), Color::White(), 28);
    engine::Transform* inside = panel->transform();

    RectTransform* title = UiRect("Title", inside, {0.5f, 0.5f}, {0, 410}, {760, 90});
    title->setPivot({0.5f, 0.5f});
    Label(title->transform(), 64, engine::TextAnchor::MiddleCenter)->setText("Debug");

    RectTransform* level = UiRect("LevelText", inside, {0.5f, 0.5f}, {0, 290}, {760, 90});
    level->setPivot({0.5f, 0.5f});
    out.levelText = Label(level->transform(), 60, engine::TextAnchor::MiddleCenter);
    // The component holds the same label as the result does, and has to have it before
    // UpdateDebugUI runs below.
    out.console->levelText = out.levelText;
    // The pair spans -370 to -30 and 30 to 370, which leaves a gap of 60 and lines its outer edges
    // up with the 740 wide buttons further down.
    out.previousLevelButton =
        ConsoleButton("PreviousLevel", inside, {-200, 170}, {340, 120}, "Level -1", kButtonColor);
    out.nextLevelButton =
        ConsoleButton("NextLevel", inside, {200, 170}, {340, 120}, "Level +1", kButtonColor);

    RectTransform* coins = UiRect("CoinsText", inside, {0.5f, 0.5f}, {0, 30}, {760, 90});
    coins->setPivot({0.5f, 0.5f});
    out.coinsText = Label(coins->transform(), 60, engine::TextAnchor::MiddleCenter);
    out.console->coinsText = out.coinsText;
    // The captions of the two coin buttons are literals, while the amounts come from kCoinStep, so
    // a new step needs new captions too.
    out.removeCoinsButton =
        ConsoleButton("RemoveCoins", inside, {-200, -90}, {340, 120}, "-1000", kButtonColor);
    out.addCoinsButton = ConsoleButton("AddCoins", inside, {200, -90}, {340, 120}, "+1000", kButtonColor);

    out.clearButton = ConsoleButton("ClearSave", inside, {0, -240}, {740, 120}, "Clear save", kClearColor);
    out.closeButton = ConsoleButton("Close", inside, {0, -390}, {740, 120}, "Close", kButtonColor);

    DebugConsole* console = out.console;
    // Both level buttons share one method, and the value bound here picks the direction: true for
    // the next level, false for the previous one.
    out.nextLevelButton->onClick().AddListener(
        engine::Delegate<void(bool)>(console, &DebugConsole::SetNextLevel), true);
    out.previousLevelButton->onClick().AddListener(
        engine::Delegate<void(bool)>(console, &DebugConsole::SetNextLevel), false);
    out.addCoinsButton->onClick().AddListener(
        engine::Delegate<void(int64_t)>(console, &DebugConsole::AddCoins), kCoinStep);
    // Taking coins away is adding a negative amount, -1000 with the present step.
    out.removeCoinsButton->onClick().AddListener(
        engine::Delegate<void(int64_t)>(console, &DebugConsole::AddCoins), -kCoinStep);
    out.clearButton->onClick().AddListener(engine::Delegate<void()>(console, &DebugConsole::ClearSave));
    out.closeButton->onClick().AddListener(engine::Delegate<void()>(console, &DebugConsole::OnPressClose));
    // Runs after both labels are handed over and before the layer goes inactive.
    out.console->UpdateDebugUI();
    layer->gameObject()->SetActive(false);

    // Clear, but still a target for taps: nobody sees it, a tester knows where it is.
    RectTransform* hidden = UiRect("DebugConsoleButton", gameplayLayer, {0, 1}, {0, 0},
                                   {kHiddenButtonWidth, kHiddenButtonHeight});
    auto* hiddenImage = hidden->gameObject()->AddComponent<engine::Image>();
    hiddenImage->setColor(Color::Clear());
    out.hiddenButton = hidden->gameObject()->AddComponent<engine::Button>();
    out.hiddenButton->setTargetGraphic(hiddenImage);
    // No tint: a tinted clear picture would show on press.
    out.hiddenButton->setTransition(engine::Selectable::Transition::None);
    out.hiddenButton->onClick().AddListener(
        engine::Delegate<void()>(console, &DebugConsole::OnDebugConsoleButtonPress));
    return out;
}

}  // namespace game
