// The find-only scene singleton, for managers that must be placed in the scene (the level
// loader, the transition screen): Instance() never creates one.
//
// Instance() returns the cached instance; else it takes the first active T of the loaded scenes
// (in scene order) and caches it; when there is none it logs
// "Singleton of type : <type> not found on scene" and returns null, so callers that can run
// without the object test for it. Every T lists itself as it is made, so the look-up never walks
// the scenes' objects.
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
class SceneSingleton : public engine::Component {
  public:
    SceneSingleton() { Made().Add(this); }
    ~SceneSingleton() override { Made().Remove(this); }

    static T* Instance() {
        if (T* found = Lookup()) return found;
        engine::Log::Error("Singleton of type : " + engine::TypeName<T>() + " not found on scene");
        return nullptr;
    }

  protected:
    // What Instance() finds, without the report when there is none, for bases built on this one
    // whose instance may be missing.
    static T* Lookup() {
        if (T* cached = instance_.get()) return cached;
        T* found = engine::Engine::HasCurrent() ? static_cast<T*>(Made().FirstActive()) : nullptr;
        if (found != nullptr) instance_ = found;
        return found;
    }
    // The one Instance() returns from now on, until it is destroyed.
    static void Store(T* instance) { instance_ = instance; }

  private:
    inline static engine::WeakRef<T> instance_;
    // Never freed: a T outliving the program's static objects can still take itself off.
    static engine::ComponentRegistry& Made() {
        static auto* made = new engine::ComponentRegistry;
        return *made;
    }
};

}  // namespace game
