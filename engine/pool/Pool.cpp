/*
 * Routes spawn and despawn requests to the right pool and keeps no state of its own. On the way
 * out, the prefab's address is looked up in the current engine's PoolSystem, and a miss makes a
 * new holder with a pool. On the way back, the PooledObject tag on the instance leads to its pool,
 * so the caller needs no prefab.
 */
#include "engine/pool/Pool.h"

#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/PoolSystem.h"
#include "engine/pool/PooledObject.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"

namespace engine {

namespace {
PoolSystem& Pools() {
    return Engine::Current().GetSystem<PoolSystem>();
}

// A prefab named Coin gets the holder "Coin Pool", which is the name Find has to be given.
std::string HolderName(const Prefab& prefab) {
    return prefab.name() + " Pool";
}
}  // namespace

ObjectPool* Pool::GetOrCreate(const std::shared_ptr<const Prefab>& prefab) {
    if (!prefab) {
        Log::Error("[ERROR] Pool: no prefab given.");
        return nullptr;
    }
    if (ObjectPool* pool = Pools().FindByPrefab(prefab.get())) return pool;
    return ObjectPool::Create(HolderName(*prefab), prefab);
}

ObjectPool* Pool::GetOrCreate(const Prefab& prefab) {
    if (ObjectPool* pool = Pools().FindByPrefab(&prefab)) return pool;
    // Holds back the new component's OnEnable until the scope closes on return, when the prefab is
    // already set.
    Engine::BuildScope scope;
    ObjectPool* pool = GameObject::Create(HolderName(prefab))->AddComponent<ObjectPool>();
    // The pool copies the prefab but keeps this address as its key, so the next call with the same
    // object finds it.
    pool->setPrefab(prefab);
    return pool;
}

ObjectPool* Pool::Find(std::string_view name) {
    return Pools().FindByName(name);
}

ObjectPool* Pool::OwnerOf(const GameObject* instance) {
    if (instance == nullptr) return nullptr;
    const PooledObject* tag = instance->GetComponent<PooledObject>();
    return tag != nullptr ? tag->pool() : nullptr;
}

GameObject* Pool::Spawn(const std::shared_ptr<const Prefab>& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    ObjectPool* pool = GetOrCreate(prefab);
    return pool != nullptr ? pool->Spawn(position, rotation, parent) : nullptr;
}

GameObject* Pool::Spawn(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    // Needs no null check, unlike the shared overload: a reference leaves no missing prefab to
    // refuse.
    return GetOrCreate(prefab)->Spawn(position, rotation, parent);
}

void Pool::Despawn(GameObject* instance, float delaySeconds) {
    if (instance == nullptr) {
        Log::Warning("[WARNING] Pool: asked to despawn nothing.");
        return;
    }
    const PooledObject* tag = instance->GetComponent<PooledObject>();
    if (tag == nullptr) {
        Log::Warning("[WARNING] Pool: " + instance->name() + " was not spawned from a pool; left as it is.");
        return;
    }
    if (ObjectPool* pool = tag->pool()) {
        pool->Despawn(instance, delaySeconds);
        return;
    }
    // Its pool went with an unloaded scene: there is no pool to keep it in.
    Destroy(instance, delaySeconds);
}

}  // namespace engine
