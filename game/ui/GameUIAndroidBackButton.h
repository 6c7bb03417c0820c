// The device's back button (Escape on the desktop, the back key on Android): it closes the most
// recently opened window and, with no window open, leaves the game, after asking when so set.
// The game's states switch it on and off.
#pragma once

#include <string>

#include "engine/core/Delegate.h"
#include "engine/scene/Component.h"

namespace game {

class GameUIAndroidBackButton : public engine::Component {
  public:
    // Scene data.
    bool m_askBeforeExit = false;
    // Ask with the window named here instead of the plain yes/no window.
    bool m_showCustomWindowBeforeExit = false;
    std::string m_customYesNoWindowId;
    std::string m_yesNoWindowId = "YesNoWindow";
    std::string m_exitTitle = "Exit";
    std::string m_exitMessage = "Do you want to leave the game?";

    static constexpr const char* EXIT_SOURCE = "BackButtonExit";

    void ToggleBackButtonBehaviour(bool on) { active_ = on; }
    bool isBackButtonBehaviourOn() const { return active_; }

    // Run instead of the plain quit when the player leaves; the game quits only when it returns
    // true. An empty action restores the plain quit.
    void SetCustomBackAction(engine::Delegate<bool()> action) { customBackAction_ = std::move(action); }

    // What a press does; Update calls it on the frame the key goes down.
    void OnBackPressed();

    void Update() override;

  private:
    void Leave();
    bool active_ = true;
    engine::Delegate<bool()> customBackAction_;
};

}  // namespace game
