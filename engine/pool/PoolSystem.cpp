/*
 * Keeps weak references to the registered pools in order of registration, and answers searches by
 * scanning them. Prefab searches go through a cache first, whose entries are checked again at each
 * use. Once a frame, in the tween phase, it has the pools with pending returns carry out those
 * that are due.
 */
#include "engine/pool/PoolSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/GameObject.h"

namespace engine {

void PoolSystem::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    std::erase_if(pools_, [](const WeakRef<ObjectPool>& ref) { return !ref; });
    // Despawn callbacks may make new pools: walk a copy.
    const std::vector<WeakRef<ObjectPool>> pools = pools_;
    // Read once, so every pool in this pass judges its due times against the same moment.
    const double now = Time::time();
    for (const WeakRef<ObjectPool>& ref : pools) {
        // Checked again here because a callback run for an earlier pool may have destroyed this
        // one.
        if (ObjectPool* pool = ref.get(); pool != nullptr && !pool->pending_.empty())
            pool->RunDueDespawns(now);
    }
}

void PoolSystem::Register(ObjectPool& pool) {
    std::erase_if(pools_, [](const WeakRef<ObjectPool>& ref) { return !ref; });
    pools_.emplace_back(&pool);
}

std::vector<ObjectPool*> PoolSystem::pools() const {
    std::vector<ObjectPool*> live;
    for (const WeakRef<ObjectPool>& ref : pools_) {
        if (ObjectPool* pool = ref.get(); pool != nullptr && pool->gameObject() != nullptr)
            live.push_back(pool);
    }
    return live;
}

ObjectPool* PoolSystem::FindByName(std::string_view name) const {
    for (ObjectPool* pool : pools()) {
        if (!pool->gameObject()->isBeingDestroyed() && pool->gameObject()->name() == name) return pool;
    }
    return nullptr;
}

bool PoolSystem::Usable(const ObjectPool* pool, const Prefab* key) {
    return pool != nullptr && pool->gameObject() != nullptr && !pool->gameObject()->isBeingDestroyed() &&
           pool->prefabKey() == key;
}

ObjectPool* PoolSystem::FindByPrefab(const Prefab* key) {
    // A pool with no prefab set has a null key too, and would otherwise match.
    if (key == nullptr) return nullptr;
    if (auto it = byPrefab_.find(key); it != byPrefab_.end()) {
        if (ObjectPool* cached = it->second.get(); Usable(cached, key)) return cached;
        // The stale entry must go, since emplace below does not replace an existing key.
        byPrefab_.erase(it);
    }
    for (ObjectPool* pool : pools()) {
        if (Usable(pool, key)) {
            byPrefab_.emplace(key, WeakRef<ObjectPool>(pool));
            return pool;
        }
    }
    return nullptr;
}

}  // namespace engine
