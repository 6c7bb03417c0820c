// The find-only scene singleton, for managers that must be placed in the scene (the level
// loader, the transition screen): Instance() never creates one.
//
// Instance() returns the cached instance; else it takes the first active T of the loaded scenes
// (in scene order) and caches it; when there is none it logs
// "Singleton of type : <type> not found on scene" and returns null, so callers that can run
// without the object test for it.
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
    static T* Instance() {
        if (T* cached = instance_.get()) return cached;
        T* found = engine::Engine::HasCurrent() ? engine::FindObjectOfType<T>() : nullptr;
        if (found == nullptr) {
            engine::Log::Error("Singleton of type : " + engine::TypeName<T>() + " not found on scene");
            return nullptr;
        }
        instance_ = found;
        return found;
    }

  private:
    inline static engine::WeakRef<T> instance_;
};

}  // namespace game
