/*
 * Hands out instances of one prefab and takes them back for reuse. Each instance carries a
 * PooledObject tag with its pool and its state, while idle_ and spawned_ hold weak references, so
 * instances destroyed elsewhere are skipped or pruned. Spawn takes an idle instance, builds one,
 * or at the capacity recycles the oldest; Despawn returns it at once or queues it in pending_, a
 * heap that RunDueDespawns works off. Callbacks may spawn, despawn or destroy in the middle of
 * these steps, so the lists are updated first and references are tested again afterwards.
 */
#include "engine/pool/ObjectPool.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/pool/IPoolable.h"
#include "engine/pool/PoolSystem.h"
#include "engine/pool/PooledObject.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"

namespace engine {

namespace {

// Calls `call` on every IPoolable component of the instance and of its active children (the ones
// that have had their Awake). Callbacks may destroy or despawn anything, so targets are held
// weakly. Walked by hand: this runs at every spawn and despawn, and most instances have none.
void CollectPoolables(const GameObject& object, std::vector<WeakRef<Component>>& found) {
    // An inactive object ends the walk for its whole branch.
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components()) {
        if (dynamic_cast<IPoolable*>(c.get()) != nullptr) found.emplace_back(c.get());
    }
    for (const auto& child : object.children())
        CollectPoolables(*child, found);
}

void NotifyPoolables(GameObject& instance, void (IPoolable::*call)()) {
    // All targets are gathered before the first call, because a callback may change the very
    // component and child lists being walked.
    std::vector<WeakRef<Component>> targets;
    CollectPoolables(instance, targets);
    for (const WeakRef<Component>& ref : targets) {
        if (Component* c = ref.get()) (dynamic_cast<IPoolable*>(c)->*call)();
    }
}

// True for an object already gone and for one marked for destruction but still reachable; neither
// may be handed out or put back.
bool Going(const GameObject* object) {
    return object == nullptr || object->isBeingDestroyed();
}

}  // namespace

ObjectPool* ObjectPool::Create(std::string name, std::shared_ptr<const Prefab> prefab, Transform* parent) {
    // One build, so the pool's Awake sees its prefab.
    Engine::BuildScope scope;
    GameObject* holder = GameObject::Create(std::move(name), parent);
    ObjectPool* pool = holder->AddComponent<ObjectPool>();
    pool->setPrefab(std::move(prefab));
    return pool;
}

ObjectPool::ObjectPool() {
    if (Engine::HasCurrent()) Engine::Current().GetSystem<PoolSystem>().Register(*this);
}

// The key is the prefab's address, taken before the move empties the pointer.
void ObjectPool::setPrefab(std::shared_ptr<const Prefab> prefab) {
    prefabKey_ = prefab.get();
    prefab_ = std::move(prefab);
}

// The key is the address of the caller's object, while prefab_ owns a separate copy. It serves as
// an identity only: nothing here keeps the caller's object alive.
void ObjectPool::setPrefab(const Prefab& prefab) {
    prefabKey_ = &prefab;
    prefab_ = std::make_shared<const Prefab>(prefab);
}

// Zero means no limit to Spawn and Preload, and negative numbers are turned into it. Lowering the
// capacity does not take back instances that are already out.
void ObjectPool::setCapacity(int capacity) {
    capacity_ = std::max(0, capacity);
}

void ObjectPool::Awake() {
    if (preloadCount_ > 0) Preload(preloadCount_);
}

std::string ObjectPool::Describe() const {
    return "Pool '" + (gameObject() != nullptr ? gameObject()->name() : std::string("?")) + "'";
}

// Finds the instance's tag and also checks ownership: null comes back for a null instance, one
// without a tag, and one whose tag names another pool.
PooledObject* ObjectPool::TagOf(const GameObject* instance) const {
    if (instance == nullptr) return nullptr;
    // The tag is added after the prefab's own components, so it is nearly always the last one.
    const auto& components = instance->components();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        const Component& component = **it;
        if (typeid(component) == typeid(PooledObject)) {
            auto* tag = static_cast<PooledObject*>(it->get());
            return tag->pool_.get() == this ? tag : nullptr;
        }
    }
    return nullptr;
}

// Each entry leaves the list before it is tested, so dead ones vanish along the way. With A, B and
// C returned in that order, LastReturnedFirst gives C and the other order gives A. The instance is
// still inactive and marked as idle; the caller must pass it to AddSpawned.
GameObject* ObjectPool::TakeIdle() {
    while (!idle_.empty()) {
        WeakRef<GameObject> ref;
        if (reuseOrder_ == PoolReuseOrder::LastReturnedFirst) {
            ref = idle_.back();
            idle_.pop_back();
        } else {
            ref = idle_.front();
            idle_.pop_front();
        }
        GameObject* instance = ref.get();
        PooledObject* tag = TagOf(instance);
        // Destroyed or doomed instances are simply forgotten.
        if (!Going(instance) && tag != nullptr && !tag->spawned_) return instance;
    }
    return nullptr;
}

// The tag must not be out already, or the instance would be listed twice. The new generation voids
// older delayed returns, the serial records age for OldestSpawned, and the index lets
// RemoveSpawned find the entry without a search.
void ObjectPool::AddSpawned(GameObject& instance, PooledObject& tag) {
    tag.spawned_ = true;
    ++tag.generation_;
    tag.spawnSerial_ = nextSpawnSerial_++;
    tag.spawnedIndex_ = static_cast<int>(spawned_.size());
    spawned_.emplace_back(&instance);
}

void ObjectPool::RemoveSpawned(PooledObject& tag) {
    tag.spawned_ = false;
    ++tag.generation_;
    const int index = tag.spawnedIndex_;
    tag.spawnedIndex_ = -1;
    if (index < 0 || index >= static_cast<int>(spawned_.size())) return;
    // The last entry fills the gap, so removal does not shift the list. Taking B out of [A, B, C,
    // D] puts D at index 1 and leaves [A, D, C]; the order therefore says nothing about age.
    if (index != static_cast<int>(spawned_.size()) - 1) {
        spawned_[index] = spawned_.back();
        if (PooledObject* moved = TagOf(spawned_[index].get())) moved->spawnedIndex_ = index;
    }
    spawned_.pop_back();
}

void ObjectPool::PruneDead() {
    std::erase_if(idle_, [](const WeakRef<GameObject>& ref) { return Going(ref.get()); });
    std::erase_if(spawned_, [](const WeakRef<GameObject>& ref) { return Going(ref.get()); });
    // Erasing shifts the entries behind, so each index is written anew; with an old one
    // RemoveSpawned would take out the wrong instance.
    for (size_t i = 0; i < spawned_.size(); ++i) {
        if (PooledObject* tag = TagOf(spawned_[i].get())) tag->spawnedIndex_ = static_cast<int>(i);
    }
}

// Looks at every entry for the lowest serial, since swaps in RemoveSpawned leave spawned_ out of
// spawn order. Null when no live instance is out.
GameObject* ObjectPool::OldestSpawned() const {
    GameObject* oldest = nullptr;
    uint64_t oldestSerial = std::numeric_limits<uint64_t>::max();
    for (const WeakRef<GameObject>& ref : spawned_) {
        GameObject* instance = ref.get();
        PooledObject* tag = TagOf(instance);
        if (Going(instance) || tag == nullptr || !tag->spawned_) continue;
        if (tag->spawnSerial_ < oldestSerial) {
            oldestSerial = tag->spawnSerial_;
            oldest = instance;
        }
    }
    return oldest;
}

// Needs a prefab, which both callers check. An instance for Spawn is marked as out and placed
// inside the build scope; an idle one is built under the pool, then switched off and listed.
GameObject* ObjectPool::MakeInstance(Transform* parent, Vector3 position, Quaternion rotation, bool idle) {
    GameObject* instance = nullptr;
    {
        // One build: the instance's Awake and OnEnable run once it is tagged and placed.
        Engine::BuildScope scope;
        instance = Instantiate(*prefab_, transform());
        PooledObject* tag = instance->AddComponent<PooledObject>();
        tag->setEnabled(false);
        tag->pool_ = this;
        if (!idle) {
            AddSpawned(*instance, *tag);
            instance->transform()->SetParent(parent, false);
            instance->transform()->SetPositionAndRotation(position, rotation);
        }
    }
    if (idle) {
        // Held weakly because switching it off runs its callbacks, which may destroy it; it is
        // listed only if it survived.
        WeakRef<GameObject> ref(instance);
        instance->SetActive(false);
        if (!Going(ref.get())) idle_.push_back(ref);
    }
    return instance;
}

// Returns null without a prefab, when the pool is full and cannot recycle, or when a callback
// destroyed the instance. With capacity 3, three out and none idle, recycling sends the oldest
// back through OnDespawn and hands it out again; without recycling nothing is spawned.
GameObject* ObjectPool::Spawn(Vector3 position, Quaternion rotation, Transform* parent) {
    if (!prefab_) {
        Log::Error("[ERROR] " + Describe() + " has no prefab to spawn.");
        return nullptr;
    }
    GameObject* instance = TakeIdle();
    if (instance == nullptr && capacity_ > 0 && spawnedCount() >= capacity_) {
        GameObject* oldest = recycle_ ? OldestSpawned() : nullptr;
        if (oldest == nullptr) {
            Log::Warning("[WARNING] " + Describe() + " is full (" + std::to_string(capacity_) +
                         " instances out); nothing spawned.");
            return nullptr;
        }
        DespawnNow(*oldest, *TagOf(oldest));
        // The callbacks of that despawn may have destroyed the instance or kept it from becoming
        // idle, so the list is asked again instead of using `oldest` directly.
        instance = TakeIdle();
        if (instance == nullptr) {
            Log::Warning("[WARNING] " + Describe() + " could not recycle " + oldest->name() +
                         "; nothing spawned.");
            return nullptr;
        }
    }

    if (instance == nullptr) {
        // Entries of instances destroyed while out are cleared here, before the list grows by
        // another one.
        PruneDead();
        instance = MakeInstance(parent, position, rotation, false);
    } else {
        // Marked as out before activation, so an OnEnable that calls Despawn finds it spawned and
        // can send it back.
        AddSpawned(*instance, *TagOf(instance));
        // Placed while still inactive, so its OnEnable sees the new pose and parent.
        instance->transform()->SetParent(parent, false);
        instance->transform()->SetPositionAndRotation(position, rotation);
        instance->SetActive(true);
    }

    WeakRef<GameObject> ref(instance);
    // An OnEnable may already have sent it back; then it was not really handed out.
    if (IsSpawned(instance)) NotifyPoolables(*instance, &IPoolable::OnSpawn);
    return ref.get();
}

void ObjectPool::Despawn(GameObject* instance, float delaySeconds) {
    if (instance == nullptr) {
        Log::Warning("[WARNING] " + Describe() + " was asked to despawn nothing.");
        return;
    }
    PooledObject* tag = TagOf(instance);
    if (tag == nullptr) {
        Log::Warning("[WARNING] " + Describe() + ": " + instance->name() +
                     " was not spawned by this pool; left as it is.");
        return;
    }
    if (!tag->spawned_) {
        Log::Warning("[WARNING] " + Describe() + ": " + instance->name() + " is already in the pool.");
        return;
    }
    if (instance->isBeingDestroyed()) {
        // Someone else destroys it: there is nothing to take back.
        RemoveSpawned(*tag);
        return;
    }
    if (delaySeconds > 0) {
        // The request remembers the generation. If the instance is at 5 now, an early return makes
        // it 6 and a new spawn 7, so this request no longer matches and cannot take back the later
        // use. Of two delayed requests for one use, the earlier wins and the other goes stale.
        AddPending({WeakRef<GameObject>(instance), tag->generation_, Time::time() + delaySeconds});
        return;
    }
    DespawnNow(*instance, *tag);
}

void ObjectPool::DespawnNow(GameObject& instance, PooledObject& tag) {
    // The bookkeeping first: callbacks below may spawn or despawn anything.
    RemoveSpawned(tag);
    WeakRef<GameObject> ref(&instance);
    NotifyPoolables(instance, &IPoolable::OnDespawn);
    // Tested after each step that runs callbacks, as each may destroy the instance.
    if (Going(ref.get())) return;
    instance.SetActive(false);
    if (Going(ref.get())) return;
    if (Going(gameObject())) {
        // The holder is on its way out; an instance moved under it now would miss its teardown.
        Destroy(&instance);
        return;
    }
    // Listed as idle last of all, so a callback that spawns from this pool cannot be given an
    // instance still being put away.
    instance.transform()->SetParent(transform(), false);
    idle_.push_back(ref);
}

void ObjectPool::DespawnAll() {
    PruneDead();
    // A copy, since DespawnNow reorders spawned_ and callbacks may add to it. The test in the loop
    // passes over those a callback has already returned; instances newly built meanwhile are not
    // in the copy and stay out.
    const std::vector<WeakRef<GameObject>> out = spawned_;
    for (const WeakRef<GameObject>& ref : out) {
        GameObject* instance = ref.get();
        PooledObject* tag = TagOf(instance);
        if (!Going(instance) && tag != nullptr && tag->spawned_) DespawnNow(*instance, *tag);
    }
    DropStalePending();
}

// `count` is the total to reach, not the number to add. Starting from 3 with a capacity of 8, a
// count of 10 makes 5, then warns and returns 5.
int ObjectPool::Preload(int count) {
    if (!prefab_) {
        Log::Error("[ERROR] " + Describe() + " has no prefab to preload.");
        return 0;
    }
    PruneDead();
    int total = totalCount();
    int made = 0;
    // The total is kept by hand rather than counted again, so the loop ends even if new instances
    // destroy themselves.
    while (total < count) {
        if (capacity_ > 0 && total >= capacity_) {
            Log::Warning("[WARNING] " + Describe() + " holds at most " + std::to_string(capacity_) +
                         " instances; preloaded " + std::to_string(made) + " of the " +
                         std::to_string(count) + " asked for.");
            break;
        }
        MakeInstance(nullptr, {}, {}, true);
        ++made;
        ++total;
    }
    return made;
}

bool ObjectPool::IsSpawned(const GameObject* instance) const {
    const PooledObject* tag = TagOf(instance);
    return tag != nullptr && tag->spawned_;
}

bool ObjectPool::Owns(const GameObject* instance) const {
    return TagOf(instance) != nullptr;
}

// Counted entry by entry, because an instance destroyed elsewhere stays listed until PruneDead;
// the list's size could be too high.
int ObjectPool::spawnedCount() const {
    return static_cast<int>(
        std::count_if(spawned_.begin(), spawned_.end(), [this](const WeakRef<GameObject>& ref) {
            const PooledObject* tag = TagOf(ref.get());
            return !Going(ref.get()) && tag != nullptr && tag->spawned_;
        }));
}

int ObjectPool::despawnedCount() const {
    return static_cast<int>(std::count_if(idle_.begin(), idle_.end(), [this](const WeakRef<GameObject>& ref) {
        const PooledObject* tag = TagOf(ref.get());
        return !Going(ref.get()) && tag != nullptr && !tag->spawned_;
    }));
}

bool ObjectPool::IsStale(const PendingDespawn& pending) const {
    GameObject* instance = pending.instance.get();
    const PooledObject* tag = TagOf(instance);
    // Any spawn or despawn since the request moved the generation on.
    return Going(instance) || tag == nullptr || !tag->spawned_ || tag->generation_ != pending.generation;
}

int ObjectPool::pendingDespawnCount() const {
    return static_cast<int>(std::count_if(pending_.begin(), pending_.end(),
                                          [this](const PendingDespawn& p) { return !IsStale(p); }));
}

// The standard heap keeps its greatest element in front; comparing the other way round puts the
// earliest due time there.
bool ObjectPool::DueLater(const PendingDespawn& a, const PendingDespawn& b) {
    return a.dueTime > b.dueTime;
}

void ObjectPool::AddPending(PendingDespawn pending) {
    // Cancelled returns stay in the heap until they come up; clear them out before they pile up
    // (an instance sent out and back many times with a long fallback delay).
    if (pending_.size() >= 2 * spawned_.size() + 16) DropStalePending();
    pending_.push_back(std::move(pending));
    std::push_heap(pending_.begin(), pending_.end(), DueLater);
}

void ObjectPool::DropStalePending() {
    std::erase_if(pending_, [this](const PendingDespawn& p) { return IsStale(p); });
    // Erasing breaks the heap's order, which push_heap and pop_heap rely on, so it is built again.
    std::make_heap(pending_.begin(), pending_.end(), DueLater);
}

// Takes out everything due before returning anything, because callbacks may queue new requests and
// change pending_. With due times 2, 5 and 9 and `now` at 5, the first two are handled. A request
// added by a callback waits for the next call, even if already due.
void ObjectPool::RunDueDespawns(double now) {
    std::vector<PendingDespawn> due;
    while (!pending_.empty() && pending_.front().dueTime <= now) {
        // Moves the earliest request to the back, where it can be read and removed.
        std::pop_heap(pending_.begin(), pending_.end(), DueLater);
        if (!IsStale(pending_.back())) due.push_back(std::move(pending_.back()));
        pending_.pop_back();
    }
    for (const PendingDespawn& p : due) {
        // An earlier despawn of this round, or its callbacks, may have changed it.
        if (IsStale(p)) continue;
        GameObject* instance = p.instance.get();
        DespawnNow(*instance, *TagOf(instance));
    }
}

}  // namespace engine
