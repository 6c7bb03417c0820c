/*
 * Raises the level-end event on each call, keeping no state.
 */
#include "game/progression/EndingManager.h"

namespace game {

void EndingManager::EndingTrigger() {
    onStartEnding.Invoke();
}

}  // namespace game
