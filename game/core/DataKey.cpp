/*
 * Renders a key for messages: asset id 7 gives "asset #7".
 */
#include "game/core/DataKey.h"

namespace game {

std::string DataKey::ToString() const {
    return isNamed() ? name_ : "asset #" + std::to_string(assetId_);
}

}  // namespace game
