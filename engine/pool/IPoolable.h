// An optional interface for components of pooled objects that want to know when their object is
// handed out by its pool or given back, beyond the OnEnable / OnDisable every component gets.
#pragma once

namespace engine {

// Called on the components of the instance's root and of its children that are active.
class IPoolable {
  public:
    virtual ~IPoolable() = default;
    // After the object has been placed and activated (its OnEnable calls have run).
    virtual void OnSpawn() {}
    // While the object is still active, just before it is deactivated and put back.
    virtual void OnDespawn() {}
};

}  // namespace engine
