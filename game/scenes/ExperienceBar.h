// The experience bar of the level's interface: a rounded white track with a green fill under the
// money counter, the loader's "Level N" label on its left and a badge with the level number on
// its right. The level scene builds it under its "GameplayLayer" and feeds it.
#pragma once

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace game {

class Interface_XPBAR;
class LifeXPController;

class ExperienceBar {
  public:
    ExperienceBar() = delete;

    // Canvas units of the 1080 x 1920 reference canvas: the bar's top edge below the canvas's top
    // edge (the money counter above it ends 170 down), and its size.
    static constexpr float kTop = 194;
    static constexpr float kWidth = 760;
    static constexpr float kHeight = 80;

    struct Parts {
        Interface_XPBAR* bar = nullptr;
        LifeXPController* levelNumber = nullptr;
        // Empty until the level loader is handed it (its _currentLevelTexts) and writes "Level N".
        engine::Text* levelLabel = nullptr;
    };

    // Builds the bar under `gameplayLayer`, its fill empty.
    static Parts Build(engine::Transform* gameplayLayer);
};

}  // namespace game
