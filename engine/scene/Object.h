// The base of everything that lives in a scene (game objects, their transforms and components),
// and the operations on them that every component may call: instantiate a prefab, destroy at the
// end of the frame, find by type in the loaded scenes, keep across scene loads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"

namespace engine {

class GameObject;
class Transform;
class Prefab;
class Component;

class Object : public Tracked {
  public:
    Object();
    ~Object() override = default;
    // Unique for the process; never reused.
    int64_t GetInstanceID() const { return instanceId_; }

  private:
    int64_t instanceId_;
};

// Destroys a game object (with its children) or a component at the end of this frame, or after
// `delaySeconds` of scaled time. Safe to call on an object that is already going.
void Destroy(Object* object, float delaySeconds = 0);
// Destroys at once; for scene unloading and tests, never from inside the object's own callbacks.
void DestroyImmediate(Object* object);

// Moves a root object (and its children) into the scene that survives every scene load.
void DontDestroyOnLoad(GameObject* object);

// Builds a new instance of a prefab under `parent` (a root of the active scene when null). Its
// components receive their creation and enable calls before this returns.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
// The same, placed at a world position and rotation.
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

namespace detail {
// Every component of active objects in the loaded scenes, in scene order (the scenes in load
// order, then the kept-across-loads scene; each scene's roots in order, depth first).
void ForEachActiveComponent(bool includeInactive, const std::function<bool(Component&)>& visit);
}  // namespace detail

// The first component of type T on an active object of the loaded scenes, in scene order.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    detail::ForEachActiveComponent(includeInactive, [&found](Component& c) {
        found = dynamic_cast<T*>(&c);
        return found == nullptr;
    });
    return found;
}

// The live components of one type, listed by the type itself as they are made, so finding the
// first active one costs a look at those few instead of a walk over every object of the scenes.
class ComponentRegistry {
  public:
    void Add(Component* component) { members_.push_back(component); }
    void Remove(Component* component);
    // The one FindObjectOfType would find among them: the first, in scene order, whose object is
    // active in the hierarchy of a loaded scene and which is not being destroyed; null when none.
    Component* FirstActive() const;

  private:
    std::vector<Component*> members_;
};

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    detail::ForEachActiveComponent(includeInactive, [&found](Component& c) {
        if (T* t = dynamic_cast<T*>(&c)) found.push_back(t);
        return true;
    });
    return found;
}

}  // namespace engine
