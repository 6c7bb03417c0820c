// Reloads the current scene: plainly, behind the transition cover, after a delay in real time, or
// after wiping the preference store. Its operations are for buttons and for the level's end.
#pragma once

#include "engine/core/SceneEvent.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"

namespace game {

class Reset : public engine::Component {
  public:
    // Raised just before a reload.
    engine::SceneEvent<> onFadeOff;

    // Deletes every key of the preference store (telling the records kept in memory, see
    // PlayerPrefsWipe), then loads the active scene again by its build index. The save file is
    // left as it is.
    void RESET_PLAYER_PREFS();
    // onFadeOff, an unforced write of the save file, then the active scene loaded again.
    void RELOAD();
    // RELOAD while the transition screen covers the game. Without a transition screen in the
    // scene the reload happens at once, uncovered, with a "[WARNING]".
    void RELOAD_TRANSITION();
    // RELOAD_TRANSITION after `delay` seconds of real time, whatever the time scale. The wait
    // belongs to this component: it never ends in a reload once the component is destroyed. A
    // call while a delayed reload waits does nothing, so a double tap reloads once.
    void RELOAD_TRANSITION(float delay);

    // True while a delayed reload waits.
    bool reloadPending() const { return delayed_.IsActive(); }

    void OnDestroy() override;

  private:
    engine::TweenHandle delayed_;
};

}  // namespace game
