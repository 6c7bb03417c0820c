// A singleton base for components that must be placed in a scene and may be missing: Instance()
// finds the one of the loaded scenes (or none, quietly), a second one destroys its own object at
// its creation, and the kept one can survive scene changes.
//
// It is the find-only scene singleton with those two rules added: the look-up, its cache and the
// list every T keeps of itself are SceneSingleton's, so both find the same instance the same way.
// The cache is a weak reference, so a destroyed instance is forgotten without a destruction hook.
#pragma once

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/SceneSingleton.h"

namespace game {

template <class T>
class MonoSingleton : public SceneSingleton<T> {
  public:
    // The stored instance, else the first active T of the loaded scenes (stored from then on), or
    // null.
    static T* Instance() { return SceneSingleton<T>::Lookup(); }
    static bool HasInstance() { return Instance() != nullptr; }

    // A duplicate destroys its object and stops there; the instance stores itself, keeps its
    // object's root across scene loads when keepAlive is set, then runs OnSingletonAwake.
    void Awake() final {
        T* self = static_cast<T*>(this);
        if (T* existing = Instance(); existing != nullptr && existing != self) {
            duplicate_ = true;
            engine::Destroy(this->gameObject());
            return;
        }
        SceneSingleton<T>::Store(self);
        if (keepAlive) engine::DontDestroyOnLoad(this->transform()->root()->gameObject());
        OnSingletonAwake();
    }

    // Whether this one was a duplicate, on its way out.
    bool isDuplicate() const { return duplicate_; }

    // The object survives scene changes (its root does, when it has a parent).
    bool keepAlive = false;

  protected:
    // The kept instance's own creation work.
    virtual void OnSingletonAwake() {}

  private:
    bool duplicate_ = false;
};

}  // namespace game
