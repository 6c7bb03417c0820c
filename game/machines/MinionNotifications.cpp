/*
 * Keeps each notice's subscribers in a function-local static, built on first use, so subscribing
 * needs no set-up order.
 */
#include "game/machines/MinionNotifications.h"

namespace game {

CallbackSet<>& MinionNotifications::StoneDrilled() {
    static CallbackSet<> set;
    return set;
}

CallbackSet<>& MinionNotifications::CrowdSelected() {
    static CallbackSet<> set;
    return set;
}

CallbackSet<>& MinionNotifications::CrowdOrdered() {
    static CallbackSet<> set;
    return set;
}

}  // namespace game
