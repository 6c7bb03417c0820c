// Freezes the game (time scale 0) on behalf of one pause owner at a time, and lets only that
// owner, or a forced unpause, unfreeze it. The pause is process-wide and survives scene loads.
//
// The owner is held weakly: should it be destroyed while the game is paused (its scene unloaded,
// say), the pause is released at the end of that frame with a warning, so no owner that is gone
// can leave the game frozen. A pause asked for with no owner has nobody to lose and stays until
// an unpause with no owner or a forced one.
#pragma once

#include <string>

namespace engine {
class Object;
}

namespace game {

class PauseGameHelper {
  public:
    static bool IsPaused();
    // The owner of the pause, or null when not paused, paused with no owner, or the owner is gone.
    static engine::Object* pauseSource();

    // Pauses (`pause` true) or unpauses on behalf of `pauseSource`. While the game is paused by
    // another owner, either request is refused with a warning naming that owner; a repeated pause
    // by the owner and an unpause while not paused change nothing.
    static void PauseGame(bool pause, const engine::Object* pauseSource);
    // Unpauses whoever paused: time scale 1.
    static void ForceUnpauseGame();
    static void OnInitialize() { ForceUnpauseGame(); }

    // How an owner is named in the warnings: a game object by its name, a component by its
    // object's name and its type, empty for none.
    static std::string SourceText(const engine::Object* source);
};

}  // namespace game
