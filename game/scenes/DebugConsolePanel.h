// The testers' hidden debug console in the level's interface: a see-through button in the top
// left corner of the gameplay layer that opens the console from its 11th press on, and the console
// itself, a panel over the whole interface with the save record's level and coins and the buttons
// that change them, clear the record and close the panel.
#pragma once

#include <cstdint>

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

class DebugConsole;

struct DebugConsolePanel {
    // The coins the console's two coin buttons add and take away.
    static constexpr int64_t kCoinStep = 1000;
    // The hidden button's size in canvas units, at the very top left corner, above the inventory
    // panel.
    static constexpr float kHiddenButtonWidth = 140;
    static constexpr float kHiddenButtonHeight = 56;

    engine::Button* hiddenButton = nullptr;
    // On the panel's object, which is inactive until the console opens.
    DebugConsole* console = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* coinsText = nullptr;
    engine::Button* nextLevelButton = nullptr;
    engine::Button* previousLevelButton = nullptr;
    engine::Button* addCoinsButton = nullptr;
    engine::Button* removeCoinsButton = nullptr;
    engine::Button* clearButton = nullptr;
    engine::Button* closeButton = nullptr;

    // Places the hidden button as the last child of `gameplayLayer` (the "GameplayLayer"
    // rectangle) and the console as the last layer of `canvas` (the 1080 x 1920 reference
    // canvas), so it covers every other layer when open.
    static DebugConsolePanel Build(engine::Transform* gameplayLayer, engine::Transform* canvas);
};

}  // namespace game
