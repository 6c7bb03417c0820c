// The end-of-game window (won or lost): one button whose action the caller gives when opening
// it, and, when won, the coins the level paid.
#pragma once

#include <functional>

#include "engine/core/WeakRef.h"
#include "game/ui/Window.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class EndGameWindow : public Window {
  public:
    static constexpr const char* END_GAME_BUTTON_CALLBACK = "ButtonCallback";
    static constexpr const char* END_GAME_COINS_REWARD = "CoinsReward";
    // The type the button's action is passed as under END_GAME_BUTTON_CALLBACK.
    using ButtonCallback = std::function<void()>;

    // Scene data; the reward display is optional.
    engine::WeakRef<engine::Button> m_endGameButton;
    engine::WeakRef<engine::GameObject> m_rewardsParent;
    engine::WeakRef<engine::Text> m_rewardsLabel;

    // Refuses to open, with an error, without a button action: the window would be a dead end.
    bool Initialize(WindowOpenModes openMode, const GenericDataContainer& parameters,
                    bool onRefreshed) override;

    void OnEnable() override;
    void OnDisable() override;

    // What a click on the button runs.
    void ButtonClicked();

  private:
    ButtonCallback m_buttonCallback;
};

}  // namespace game
