/*
 * Each notice's subscriber set is a function-local static, built on first use, shared by all
 * callers.
 */
#include "game/mine/StoneBlockNotifications.h"

namespace game {

CallbackSet<>& StoneBlockNotifications::StoneMined() {
    static CallbackSet<> set;
    return set;
}

CallbackSet<>& StoneBlockNotifications::StoneBlockMined() {
    static CallbackSet<> set;
    return set;
}

}  // namespace game
