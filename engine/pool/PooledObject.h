// The tag an object pool puts on the root of every instance it makes: which pool the object
// belongs to and whether it is out, so any code holding the object can give it back.
#pragma once

#include <cstdint>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {

class ObjectPool;

// Kept disabled: it carries state only and never takes part in the frame.
class PooledObject final : public Component {
  public:
    // The pool that made this object; null once that pool is gone.
    ObjectPool* pool() const { return pool_.get(); }
    // True between a Spawn and the matching Despawn.
    bool isSpawned() const { return spawned_; }
    // Moves on at every spawn and despawn, so a delayed despawn asked for before can tell it is
    // out of date.
    uint64_t generation() const { return generation_; }

  private:
    friend class ObjectPool;

    WeakRef<ObjectPool> pool_;
    bool spawned_ = false;
    uint64_t generation_ = 0;
    // Order of handing out, for recycling the oldest instance of a full pool.
    uint64_t spawnSerial_ = 0;
    // Place in the pool's list of spawned instances, for constant-time removal; -1 while idle.
    int spawnedIndex_ = -1;
};

}  // namespace engine
