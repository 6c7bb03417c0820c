// A game object: a named node of a scene with a transform, a tag, a physics layer, an active flag
// and the components that give it behaviour. It owns its components and its children.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class Component;
class Scene;

namespace detail {
// `dynamic_cast<T*>` of a component, with what it found for each concrete component type kept:
// a search over a crowd of objects (every collider a query touched, say) meets the same few types
// again and again, and a failed cast walks the type's bases comparing their names. A type is
// known by the address of its type information, which never changes while the program runs; one
// not seen lately (or seen under another address) is cast as before.
template <class T, class C>
T* CastComponent(C* component) {
    struct Seen {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    constexpr unsigned kRemembered = 8;
    thread_local Seen seen[kRemembered];
    thread_local unsigned next = 0;
    if (component == nullptr) return nullptr;
    const std::type_info* type = &typeid(*component);
    for (const Seen& s : seen) {
        if (s.type != type) continue;
        if (!s.is) return nullptr;
        if constexpr (std::is_base_of_v<C, T>) {
            return static_cast<T*>(component);
        } else {
            return dynamic_cast<T*>(component);  // across to an interface
        }
    }
    T* cast = dynamic_cast<T*>(component);
    seen[next++ % kRemembered] = {type, cast != nullptr};
    return cast;
}
}  // namespace detail

class GameObject : public Object {
  public:
    // A new object under `parent`, or a root of the scene being built or loaded (else the active
    // scene) when `parent` is null.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    explicit GameObject(std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene* scene() const { return scene_; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Physics layer, 0 to 31.
    int layer() const { return layer_; }
    void setLayer(int layer);
    // Asks for the layer to be brought near ahead of a read of it (a hint that reads nothing):
    // loops over a crowd's objects use it to overlap their waits for memory.
    void PrefetchLayer() const { __builtin_prefetch(&layer_); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Adds a component constructed from `args`. Outside a build its Awake and OnEnable run before
    // this returns (when the object is active).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (T* t = detail::CastComponent<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (T* t = detail::CastComponent<T>(c.get())) found.push_back(t);
        }
        return found;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(includeInactive, found);
        return found;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o != nullptr; o = o->parentObject()) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* parentObject() const;
    // True from the moment destruction is asked until the object is gone.
    bool isBeingDestroyed() const { return destroyRequested_; }

  private:
    friend class Transform;
    friend class Engine;
    friend class Scene;
    friend class SceneManager;

    template <class T>
    void CollectInChildren(bool includeInactive, std::vector<T*>& found) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (T* t = detail::CastComponent<T>(c.get())) found.push_back(t);
        }
        for (const auto& child : children_)
            child->CollectInChildren(includeInactive, found);
    }
    void Attach(std::unique_ptr<Component> component);
    // Recomputes active-in-hierarchy below this object and runs the enable and disable calls.
    void RefreshActivity();
    void SetSceneRecursive(Scene* scene);
    // The list that owns this object: its parent's children, or its scene's roots.
    std::vector<std::unique_ptr<GameObject>>& OwnerList();
    // Moves ownership under `parent` (to the roots of this object's scene when null).
    void MoveUnder(Transform* parent);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace engine

// Components and game objects are used together everywhere; one include gives both.
#include "engine/scene/Component.h"
