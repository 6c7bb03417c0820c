/*
 * Both lookups share one helper that finds the scene's registry, then reads the requested weak
 * reference.
 */
#include "game/core/PoolReference.h"

#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace game {

namespace {
// The member pointer selects the field, and `what` is used only in the error text.
engine::ObjectPool* PoolOf(engine::WeakRef<engine::ObjectPool> PoolReference::*field, std::string_view what) {
    PoolReference* registry = PoolReference::Instance();
    // Instance() has already logged the missing registry.
    if (registry == nullptr) return nullptr;
    engine::ObjectPool* pool = (registry->*field).get();
    if (pool == nullptr) engine::Log::Error("[ERROR] PoolReference has no " + std::string(what));
    return pool;
}
}  // namespace

engine::ObjectPool* PoolReference::CashPool() {
    return PoolOf(&PoolReference::cashPool, "cashPool");
}

engine::ObjectPool* PoolReference::StoneGainFeedbackPool() {
    return PoolOf(&PoolReference::stoneGainFeedbackPool, "stoneGainFeedbackPool");
}

}  // namespace game
