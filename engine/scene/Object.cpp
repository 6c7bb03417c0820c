/*
 * Implements the operations on scene objects, mostly by passing them to the current engine:
 * destruction goes to its queue, its delayed list or straight to removal, and instantiation runs
 * inside a build scope. The rest answers searches by type. One search walks the scenes' trees in
 * order, while the registry compares position keys of its few members and reaches the same order
 * without a walk.
 */
#include "engine/scene/Object.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Increments before returning, so the first id is 1 and 0 is never given out.
int64_t NextInstanceId() {
    static int64_t id = 0;
    return ++id;
}
}  // namespace

Object::Object() : instanceId_(NextInstanceId()) {}

void Destroy(Object* object, float delaySeconds) {
    if (object == nullptr) return;
    Engine& engine = Engine::Current();
    if (dynamic_cast<Transform*>(object) != nullptr) {
        Log::Error("[ERROR] A transform cannot be destroyed on its own; destroy its game object.");
        return;
    }
    if (delaySeconds > 0) {
        // Stores an absolute scaled time: at time 10 with a delay of 2.5 the entry is due at 12.5.
        // The weak reference lets the object go earlier by another path. A zero or negative delay
        // skips this list and is queued directly.
        engine.delayedDestroys_.push_back({WeakRef<Object>(object), Time::time() + delaySeconds});
        return;
    }
    engine.QueueDestroy(*object);
}

void DestroyImmediate(Object* object) {
    if (object == nullptr) return;
    Engine& engine = Engine::Current();
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        engine.DestroyNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        engine.DestroyNow(*c);
    }
}

void DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr) return;
    if (object->parentObject() != nullptr) {
        Log::Warning("[WARNING] DontDestroyOnLoad only works for root objects; keeping the root of " +
                     object->name() + ".");
        object = object->transform()->root()->gameObject();
    }
    Engine::Current().scenes().KeepAcrossLoads(*object);
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    // Opened before any component exists, so those added by Build wait for Awake and OnEnable. The
    // scope closes as the function returns, or later if an outer scope is still open.
    Engine::BuildScope scope;
    GameObject* root = GameObject::Create(prefab.name(), parent);
    prefab.Build(*root);
    return root;
}

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    Engine::BuildScope scope;
    GameObject* root = GameObject::Create(prefab.name(), parent);
    prefab.Build(*root);
    // Placed while the scope is still open, so Awake and OnEnable already see the final position
    // and rotation.
    root->transform()->SetPositionAndRotation(position, rotation);
    return root;
}

void ComponentRegistry::Remove(Component* component) {
    const auto it = std::find(members_.begin(), members_.end(), component);
    if (it != members_.end()) members_.erase(it);
}

namespace {
// Where a component stands in scene order, as the places taken on the way down from the scene
// list; empty when a scene walk would not reach it (no object, or a list being torn down). An
// object's components come before its children: the component's place follows a 0, the children
// count from 1.
std::vector<size_t> SceneOrderKey(const Component& component) {
    std::vector<size_t> key;
    const GameObject* object = component.gameObject();
    if (object == nullptr) return {};
    const auto place = [](const auto& list, const auto* item) -> size_t {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == item) return i;
        // The list's size stands for "not found", which the root check below relies on.
        return list.size();
    };
    // The key is collected from the component upwards and reversed at the end. Component 2 of the
    // first child of root 3 in scene 1 pushes 2, 0, 1, 3, 1 and becomes {1, 3, 1, 0, 2}. Component
    // 5 of that root itself gives {1, 3, 0, 5}, which sorts earlier because 0 is below 1.
    key.push_back(place(object->components(), &component));
    key.push_back(0);
    for (const GameObject* parent = object->parentObject(); parent != nullptr;
         object = parent, parent = parent->parentObject())
        key.push_back(place(parent->children(), object) + 1);
    const Scene* scene = object->scene();
    if (scene == nullptr) return {};
    // The loop leaves object at the topmost ancestor, the only one that can appear among the
    // roots.
    const size_t root = place(scene->roots(), object);
    if (root == scene->roots().size()) return {};
    key.push_back(root);
    size_t sceneIndex = 0, found = SIZE_MAX;
    Engine::Current().scenes().ForEachScene([&](const Scene& s) {
        if (&s == scene) found = sceneIndex;
        ++sceneIndex;
    });
    if (found == SIZE_MAX) return {};
    key.push_back(found);
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace

// Keeps the smallest key in one pass, using the vectors' lexicographic comparison, so the order of
// members_ does not matter. The component's own enabled state is not consulted.
Component* ComponentRegistry::FirstActive() const {
    Component* best = nullptr;
    std::vector<size_t> bestKey;
    for (Component* c : members_) {
        const GameObject* object = c->gameObject();
        if (object == nullptr || !object->activeInHierarchy() || c->isBeingDestroyed()) continue;
        std::vector<size_t> key = SceneOrderKey(*c);
        if (key.empty()) continue;
        if (best == nullptr || key < bestKey) {
            best = c;
            bestKey = std::move(key);
        }
    }
    return best;
}

namespace detail {
// Visits the live lists directly, so visit must not add or remove components or objects. Returning
// false ends the search.
void ForEachActiveComponent(bool includeInactive, const std::function<bool(Component&)>& visit) {
    bool keepGoing = true;
    auto walk = [&](auto& self, const GameObject& object) -> void {
        // ForEachScene is not told to stop, so after a false result the remaining roots are still
        // offered and each returns here at once. Skipping an inactive object also skips its
        // subtree, where nothing can be active in the hierarchy.
        if (!keepGoing || (!includeInactive && !object.activeInHierarchy())) return;
        for (const auto& c : object.components()) {
            if (!visit(*c)) {
                keepGoing = false;
                return;
            }
        }
        for (const auto& child : object.children())
            self(self, *child);
    };
    Engine::Current().scenes().ForEachScene([&](const Scene& scene) {
        for (const auto& root : scene.roots())
            walk(walk, *root);
    });
}
}  // namespace detail

}  // namespace engine
