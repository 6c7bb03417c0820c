// The stone blocks' one-way notices to modules that are built after them: the onboarding tutorial
// counts every hit, the analytics handler every destroyed block. Those modules subscribe here, so
// a block never depends on them and works the same while nobody listens.
#pragma once

#include "game/core/CallbackSet.h"

namespace game {

class StoneBlockNotifications {
  public:
    StoneBlockNotifications() = delete;

    // Every hit a live block takes, the destroying one included (the tutorial's
    // EventTutorial_MineStone).
    static CallbackSet<>& StoneMined();
    // Once per block, on the hit that destroys it (the analytics handler's OnStoneBlockMined).
    static CallbackSet<>& StoneBlockMined();
};

}  // namespace game
