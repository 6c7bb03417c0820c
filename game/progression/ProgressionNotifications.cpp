/*
 * Each accessor owns one function-local static set, built on its first call, so subscribers and
 * senders share it whatever their start-up order.
 */
#include "game/progression/ProgressionNotifications.h"

namespace game {

CallbackSet<const std::string&, int>& ProgressionNotifications::UpgradeBought() {
    static CallbackSet<const std::string&, int> set;
    return set;
}

CallbackSet<int>& ProgressionNotifications::LevelStarted() {
    static CallbackSet<int> set;
    return set;
}

CallbackSet<>& ProgressionNotifications::CoinLanded() {
    static CallbackSet<> set;
    return set;
}

}  // namespace game
