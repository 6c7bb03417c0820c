// The short way to pool: Pool::Spawn(prefab, ...) and Pool::Despawn(object) find the pool of a
// prefab, making one in the active scene the first time, so code can pool without wiring a
// holder first. Explicit pools (ObjectPool::Create, or an ObjectPool added by a scene builder)
// are found by the same calls and by name.
//
// A prefab is identified by its address. Prefabs are assets that live as long as the game, so the
// address is stable; a shared prefab is also kept alive by its pool, so its address cannot be
// reused while the pool exists.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class ObjectPool;
class Prefab;
class Transform;

class Pool {
  public:
    Pool() = delete;

    // The pool of `prefab`: the first live one made for it, else a new one on a root object
    // named after the prefab in the active scene.
    static ObjectPool* GetOrCreate(const std::shared_ptr<const Prefab>& prefab);
    static ObjectPool* GetOrCreate(const Prefab& prefab);
    // The first live pool whose holder object is named `name`, or null.
    static ObjectPool* Find(std::string_view name);
    // The pool that made `instance`, or null (not pooled, or its pool is gone).
    static ObjectPool* OwnerOf(const GameObject* instance);

    // ObjectPool::Spawn on the prefab's pool.
    static GameObject* Spawn(const std::shared_ptr<const Prefab>& prefab, Vector3 position,
                             Quaternion rotation, Transform* parent = nullptr);
    static GameObject* Spawn(const Prefab& prefab, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    // ObjectPool::Despawn on the pool that made `instance`. An instance whose pool has been
    // destroyed has nowhere to go back to and is destroyed instead (after the same delay); an
    // object that no pool made logs a "[WARNING]" and is left alone.
    static void Despawn(GameObject* instance, float delaySeconds = 0);
};

}  // namespace engine
