/*
 * Flips the boolean by reading it and writing back the opposite.
 */
#include "game/core/BoolScriptableData.h"

namespace game {

void BoolScriptableData::Toggle() {
    SetValue(!Value());
}

}  // namespace game
