// The self-creating scene singleton that most managers derive from (class Inventory : public
// Singleton<Inventory>): Instance() always yields one, so optional callers never need to check.
//
// Instance() returns the cached instance; when there is none, or it has been destroyed, it takes
// the first active T of the loaded scenes (in scene order) and caches it; when there is none, it
// creates a root object named after the type in the active scene, adds a T and caches that.
// The instance is not kept across scene loads and duplicates are not destroyed.
//
// Every T lists itself as it is made (before its Awake, so a builder that asks for the instance
// in the middle of its build finds the one it placed), which spares the look-up a walk over every
// object of the scenes.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace game {

template <class T>
class Singleton : public engine::Component {
  public:
    Singleton() { Made().Add(this); }
    ~Singleton() override { Made().Remove(this); }

    static T* Instance() {
        if (T* cached = instance_.get()) return cached;
        // Creating needs a scene; without a running engine there is none to search or fill.
        if (!engine::Engine::HasCurrent()) {
            engine::Log::Error("[ERROR] " + engine::TypeName<T>() +
                               " instance asked for with no running engine");
            return nullptr;
        }
        T* found = static_cast<T*>(Made().FirstActive());
        if (found == nullptr)
            found = engine::GameObject::Create(engine::TypeName<T>())->template AddComponent<T>();
        instance_ = found;
        return found;
    }

  private:
    inline static engine::WeakRef<T> instance_;
    // Never freed: a T outliving the program's static objects can still take itself off.
    static engine::ComponentRegistry& Made() {
        static auto* made = new engine::ComponentRegistry;
        return *made;
    }
};

}  // namespace game
