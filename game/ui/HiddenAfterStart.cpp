/*
 * Disables itself, then deactivates its node, in a single late update.
 */
#include "game/ui/HiddenAfterStart.h"

#include "engine/scene/GameObject.h"

namespace game {

void HiddenAfterStart::LateUpdate() {
    setEnabled(false);
    gameObject()->SetActive(false);
}

}  // namespace game
