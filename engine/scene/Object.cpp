#include "engine/scene/Object.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"

namespace engine {

namespace {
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
    Engine::BuildScope scope;
    GameObject* root = GameObject::Create(prefab.name(), parent);
    prefab.Build(*root);
    return root;
}

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    Engine::BuildScope scope;
    GameObject* root = GameObject::Create(prefab.name(), parent);
    prefab.Build(*root);
    root->transform()->SetPositionAndRotation(position, rotation);
    return root;
}

namespace detail {
void ForEachActiveComponent(bool includeInactive, const std::function<bool(Component&)>& visit) {
    bool keepGoing = true;
    auto walk = [&](auto& self, const GameObject& object) -> void {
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
