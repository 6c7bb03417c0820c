// The base of every behaviour attached to a game object, with the lifecycle the engine drives.
//
// Lifecycle, as the engine calls it:
//   Awake       once, when the object is created or instantiated while active in the hierarchy
//               (otherwise at its first activation), even if this component is disabled. Inside a
//               scene build or Instantiate it runs once the whole build is done, so every field
//               the builder set is in place.
//   OnEnable    each time the component becomes enabled while its object is active in the
//               hierarchy; OnDisable the reverse, and also before destruction.
//   Start       once, before the first FixedUpdate or Update, only once enabled; after every Awake
//               of the same build.
//   FixedUpdate each physics step; Update and LateUpdate each frame; only while enabled and active.
//   OnDestroy   at the end of the frame in which destruction was asked (only if Awake ran);
//               weak references read as empty from then on.
// Routines started by a component end when its object is deactivated or destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const { return enableCalled_; }
    // Whether its Start has run (it has, from the frame after the one it was made in).
    bool hasStarted() const { return started_; }
    // From the moment its disable and destroy calls begin until it is gone.
    bool isBeingDestroyed() const { return destroying_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Lifecycle and notifications, called by the engine (see the top of this file).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions do nothing but note that this type has no such callback, so the engine
    // stops calling it there: components that never update cost nothing per frame. An override
    // must not call them.
    virtual void FixedUpdate() { unusedCalls_ |= kFixedUpdateCall; }
    virtual void Update() { unusedCalls_ |= kUpdateCall; }
    virtual void LateUpdate() { unusedCalls_ |= kLateUpdateCall; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Physics: another collider entering or leaving a trigger area of this object or touched by
    // it, and the first contact of a collision.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool queuedForBuild_ = false;
    // The frame's three per-component calls, as bits 1 << the engine's call list index.
    static constexpr uint8_t kFixedUpdateCall = 1, kUpdateCall = 2, kLateUpdateCall = 4;
    uint8_t unusedCalls_ = 0;
    int callIndex_[3] = {-1, -1, -1};  // place in each of the engine's call lists, or -1
};

}  // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
}  // namespace engine
