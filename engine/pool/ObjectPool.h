// A pool of instances of one prefab, kept on a holder object: frequent, short-lived objects
// (labels, damage numbers, banknotes, coins) are handed out and taken back instead of being
// instantiated and destroyed each time.
//
// The pool is a component; its game object is the holder. Idle instances are inactive children of
// the holder. A spawned instance lives wherever Spawn put it until it is despawned, which
// deactivates it and moves it back under the holder. Every instance carries a PooledObject tag
// naming its pool, so Pool::Despawn can find the pool from the object alone.
//
// Lifecycle of an instance, as the pool drives it:
//   made (Spawn with none idle)  instantiated already placed under its parent: Awake, OnEnable,
//                                then IPoolable::OnSpawn.
//   made (Preload)               instantiated under the holder (Awake and OnEnable run when the
//                                holder is active, so creation costs are paid up front), then
//                                deactivated (OnDisable) and kept idle.
//   Spawn (reused)               moved under its parent, placed at the world pose, activated:
//                                OnEnable (Awake first if it never ran), then OnSpawn.
//   Despawn                      OnDespawn while still active, deactivated (OnDisable), moved
//                                back under the holder.
// Local scale is left as it is: the pose given is a world position and rotation. Inside an open
// build scope (a scene builder), OnEnable waits for the build to close, as it does for every new
// component, while OnSpawn is called at once.
//
// Objects destroyed by anyone else (a parent destroyed, a scene unloaded) are dropped from the
// pool without a message; the pool holds weak references only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {

class GameObject;
class PooledObject;
class Prefab;
class Transform;

// Which idle instance Spawn hands out.
enum class PoolReuseOrder {
    LastReturnedFirst,   // a stack: the most recently despawned one
    FirstReturnedFirst,  // a queue: the one idle the longest
};

class ObjectPool : public Component {
  public:
    // A new holder object named `name` under `parent` (a root of the active scene when null),
    // carrying a pool of `prefab`.
    static ObjectPool* Create(std::string name, std::shared_ptr<const Prefab> prefab,
                              Transform* parent = nullptr);

    ObjectPool();

    // The prefab this pool makes. A shared prefab is kept alive by the pool; a plain one is
    // copied. The pool is matched to a prefab by the address given here (see Pool).
    void setPrefab(std::shared_ptr<const Prefab> prefab);
    void setPrefab(const Prefab& prefab);
    // The pool's own copy or shared prefab; null when none is set.
    const Prefab* prefab() const { return prefab_.get(); }
    // The address the prefab was given with.
    const Prefab* prefabKey() const { return prefabKey_; }

    // Most instances the pool makes, idle and spawned together; 0 (the default) for no limit.
    int capacity() const { return capacity_; }
    void setCapacity(int capacity);
    // When the pool is full and none is idle: true despawns the instance spawned the longest ago
    // and hands it out again; false (the default) refuses the spawn with a warning.
    bool recycle() const { return recycle_; }
    void setRecycle(bool recycle) { recycle_ = recycle; }
    PoolReuseOrder reuseOrder() const { return reuseOrder_; }
    void setReuseOrder(PoolReuseOrder order) { reuseOrder_ = order; }
    // Instances made at the pool's creation (Awake); set by the builder that adds the pool.
    int preloadCount() const { return preloadCount_; }
    void setPreloadCount(int count) { preloadCount_ = count < 0 ? 0 : count; }

    // Hands out an idle instance, or makes one when none is idle, at the world `position` and
    // `rotation` under `parent` (a root of the holder's scene when null), active. Null when no
    // prefab is set or a full pool refuses (both logged).
    GameObject* Spawn(Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    // Takes an instance back at once (delaySeconds <= 0) or after `delaySeconds` of scaled game
    // time. A delayed return is dropped when the instance is despawned or spawned again before
    // it is due, so it never takes back an object that has gone out again since. Despawning an
    // idle instance or an object of another pool logs a "[WARNING]" and changes nothing.
    void Despawn(GameObject* instance, float delaySeconds = 0);
    // Takes back every spawned instance at once (pending delayed returns are dropped with them).
    void DespawnAll();
    // Makes idle instances until the pool holds `count` in total (within the capacity); returns
    // how many it made.
    int Preload(int count);

    // True when `instance` was made by this pool and is out.
    bool IsSpawned(const GameObject* instance) const;
    // True when `instance` was made by this pool, out or idle.
    bool Owns(const GameObject* instance) const;
    // Live instances that are out / idle. Destroyed ones are not counted.
    int spawnedCount() const;
    int despawnedCount() const;
    int totalCount() const { return spawnedCount() + despawnedCount(); }
    // Delayed returns still waiting (those cancelled by a spawn or despawn since are not counted).
    int pendingDespawnCount() const;

    void Awake() override;

  private:
    friend class PoolSystem;

    struct PendingDespawn {
        WeakRef<GameObject> instance;
        uint64_t generation;
        double dueTime;  // scaled game time, as Time::time()
    };

    PooledObject* TagOf(const GameObject* instance) const;
    bool IsStale(const PendingDespawn& pending) const;
    // Orders the pending list as a heap with the earliest due time on top.
    static bool DueLater(const PendingDespawn& a, const PendingDespawn& b);
    void AddPending(PendingDespawn pending);
    void DropStalePending();
    // A live, idle instance taken off the idle list, or null.
    GameObject* TakeIdle();
    GameObject* MakeInstance(Transform* parent, Vector3 position, Quaternion rotation, bool idle);
    GameObject* OldestSpawned() const;
    void AddSpawned(GameObject& instance, PooledObject& tag);
    void RemoveSpawned(PooledObject& tag);
    void DespawnNow(GameObject& instance, PooledObject& tag);
    void PruneDead();
    // Called by the pool system each frame: carries out the delayed despawns that are due.
    void RunDueDespawns(double now);
    std::string Describe() const;

    std::shared_ptr<const Prefab> prefab_;
    const Prefab* prefabKey_ = nullptr;
    int capacity_ = 0;
    bool recycle_ = false;
    PoolReuseOrder reuseOrder_ = PoolReuseOrder::LastReturnedFirst;
    int preloadCount_ = 0;

    std::deque<WeakRef<GameObject>> idle_;  // newest at the back
    std::vector<WeakRef<GameObject>> spawned_;
    std::vector<PendingDespawn> pending_;  // a heap, earliest due on top
    uint64_t nextSpawnSerial_ = 1;
};

}  // namespace engine
