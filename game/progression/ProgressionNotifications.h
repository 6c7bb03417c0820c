// The progression's one-way notices to modules built after it: the analytics handler names an
// upgrade bought and restarts its level timer when a level starts, the haptic handler taps as a
// level-end coin lands on the counter. Those modules subscribe here, so the progression never
// depends on them and plays the same while nobody listens.
#pragma once

#include <string>

#include "game/core/CallbackSet.h"

namespace game {

class ProgressionNotifications {
  public:
    ProgressionNotifications() = delete;

    // An upgrade went up a level: its stored name and the level as the player counts it (the
    // stored level + 1), before its own onUpgrade listeners hear of it.
    static CallbackSet<const std::string&, int>& UpgradeBought();
    // A level object was set up with its level number (the analytics' TrackLevelDuration Start).
    static CallbackSet<int>& LevelStarted();
    // A level-end coin reached the money counter (a light haptic tap).
    static CallbackSet<>& CoinLanded();
};

}  // namespace game
