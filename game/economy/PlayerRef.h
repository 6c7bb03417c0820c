// Not placed in the shipped level yet; tested on its own.
// A data asset that points at the avatar, for assets that need to reach it; the reference reads
// as empty once the avatar's scene is gone.
#pragma once

#include "engine/core/WeakRef.h"
#include "game/economy/Player.h"

namespace game {

class PlayerRef {
  public:
    engine::WeakRef<Player> player;
};

}  // namespace game
