/*
 * Passes the pool on its own object to the shared asset at Awake.
 */
#include "game/core/ObjectPoolRefSetter.h"

#include "engine/core/Log.h"

namespace game {

void ObjectPoolRefSetter::Awake() {
    if (!poolRef) {
        engine::Log::Error("[ERROR] ObjectPoolRefSetter on " + name() + " has no pool reference to set");
        return;
    }
    engine::ObjectPool* pool = GetComponent<engine::ObjectPool>();
    if (pool == nullptr)
        engine::Log::Warning("[WARNING] ObjectPoolRefSetter on " + name() +
                             " finds no object pool on its object; the reference is cleared");
    // Assigned even when null, which drops a pool kept from an earlier scene.
    poolRef->pool = pool;
}

}  // namespace game
