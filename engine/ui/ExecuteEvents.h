// Delivers one pointer event to the handler components of an object: every active, enabled
// component of the object that implements the interface gets it, in component order.
#pragma once

#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class ExecuteEvents {
  public:
    // Whether `object` has an active, enabled component implementing `Handler`.
    template <class Handler>
    static bool CanHandle(const GameObject* object) {
        if (object == nullptr || !object->activeInHierarchy()) return false;
        for (const auto& c : object->components()) {
            if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get()) != nullptr) return true;
        }
        return false;
    }

    // The object itself or its nearest ancestor that can handle the event; null when none can.
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* object) {
        for (GameObject* o = object; o != nullptr; o = o->parentObject()) {
            if (CanHandle<Handler>(o)) return o;
        }
        return nullptr;
    }

    // Calls `call(handler)` on each handler of `object`; false when it has none.
    template <class Handler, class Call>
    static bool Execute(GameObject* object, Call&& call) {
        if (object == nullptr || !object->activeInHierarchy()) return false;
        // A handler may add or remove components; call the ones present now, while they live.
        std::vector<WeakRef<Component>> targets;
        for (const auto& c : object->components()) {
            if (dynamic_cast<Handler*>(c.get()) != nullptr) targets.emplace_back(c.get());
        }
        bool handled = false;
        for (const WeakRef<Component>& ref : targets) {
            Component* c = ref.get();
            if (c == nullptr || !c->isActiveAndEnabled()) continue;
            call(*dynamic_cast<Handler*>(c));
            handled = true;
        }
        return handled;
    }

    // Sends the event to the nearest object at or above `object` that handles it; returns that
    // object, or null.
    template <class Handler, class Call>
    static GameObject* ExecuteHierarchy(GameObject* object, Call&& call) {
        GameObject* target = GetEventHandler<Handler>(object);
        if (target != nullptr) Execute<Handler>(target, call);
        return target;
    }
};

}  // namespace engine
