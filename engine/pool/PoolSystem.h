// The engine's side of object pools: it knows every live pool of the running engine, so pools can
// be found by name or by prefab, and it runs the pools' delayed despawns in the frame.
//
// Delayed despawns are checked in the tween phase of each frame, after the updates and routines,
// against scaled game time (Time::time()), so they stop under a time scale of 0.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/scene/Engine.h"

namespace engine {

class ObjectPool;
class Prefab;

class PoolSystem : public EngineSystem {
  public:
    void RunPhase(FramePhase phase) override;

    // Pools register themselves when they are made; destroyed ones drop out on their own.
    void Register(ObjectPool& pool);
    // Live pools, oldest first.
    std::vector<ObjectPool*> pools() const;
    // The first live pool whose holder is named `name`, or null.
    ObjectPool* FindByName(std::string_view name) const;
    // The first live pool made for the prefab at `key` (its prefabKey()), or null. Remembers the
    // answer so the facade does not search every spawn.
    ObjectPool* FindByPrefab(const Prefab* key);

  private:
    static bool Usable(const ObjectPool* pool, const Prefab* key);

    std::vector<WeakRef<ObjectPool>> pools_;
    std::unordered_map<const Prefab*, WeakRef<ObjectPool>> byPrefab_;
};

}  // namespace engine
