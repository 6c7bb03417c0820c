// The drilling machines' and the crowd's one-way notices to modules built after them: the haptic
// handler pulses on every stone a machine drills, the onboarding tutorial follows the two taps of
// a crowd order. Those modules subscribe here, so the machines never depend on them and play the
// same while nobody listens.
#pragma once

#include "game/core/CallbackSet.h"

namespace game {

class MinionNotifications {
  public:
    MinionNotifications() = delete;

    // Each drill hit that turned into a stone (the haptic handler's medium pulse).
    static CallbackSet<>& StoneDrilled();
    // A tap on a machine selected the crowd (the tutorial's EventTutorial_SelectMinion).
    static CallbackSet<>& CrowdSelected();
    // A ground tap sent the selected crowd (the tutorial's EventTutorial_GiveOrder).
    static CallbackSet<>& CrowdOrdered();
};

}  // namespace game
