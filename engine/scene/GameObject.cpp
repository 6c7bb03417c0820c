/*
 * Keeps the object tree consistent: each object's unique_ptr sits either in its parent's child
 * list or in its scene's roots, and creating or moving an object updates that list together with
 * the parent link and the scene pointer. Active state flows down the same tree, and the resulting
 * enable and disable calls are left to Engine::Reconcile, which also handles a newly attached
 * component. Creating a root, attaching or refreshing activity therefore needs a current engine.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = object.get();
    if (parent != nullptr) {
        GameObject* parentObject = parent->gameObject();
        raw->scene_ = parentObject->scene_;
        raw->transform_.parent_ = parent;
        // A new object has activeSelf_ true, so the parent's flag alone decides its state.
        raw->activeInHierarchy_ = parentObject->activeInHierarchy_;
        parentObject->children_.push_back(std::move(object));
    } else {
        Scene* scene = Engine::Current().scenes().sceneForNewObjects();
        raw->scene_ = scene;
        scene->roots_.push_back(std::move(object));
    }
    return raw;
}

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Children first, then components, while this object is still whole.
    children_.clear();
    components_.clear();
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("[ERROR] Layer " + std::to_string(layer) + " of " + name_ + " is outside 0 to 31.");
        return;
    }
    layer_ = layer;
}

GameObject* GameObject::parentObject() const {
    return transform_.parent_ != nullptr ? transform_.parent_->gameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActivity();
}

void GameObject::RefreshActivity() {
    // Set every flag of the subtree first, so callbacks see a settled hierarchy.
    std::vector<GameObject*> changed;
    // Records only objects whose effective state flips. If a parent is switched on while its child
    // has activeSelf_ false, the child stays inactive and is not listed.
    auto update = [&changed](auto& self, GameObject& object, bool parentActive) -> void {
        const bool active = object.activeSelf_ && parentActive;
        if (active != object.activeInHierarchy_) {
            object.activeInHierarchy_ = active;
            changed.push_back(&object);
        }
        for (const auto& child : object.children_)
            self(self, *child, active);
    };
    const GameObject* parent = parentObject();
    update(update, *this, parent == nullptr || parent->activeInHierarchy_);

    Engine& engine = Engine::Current();
    // Weak references, since a callback run for one component may destroy another still waiting in
    // this list.
    std::vector<WeakRef<Component>> components;
    for (GameObject* object : changed) {
        for (const auto& c : object->components_)
            components.emplace_back(c.get());
    }
    for (const WeakRef<Component>& ref : components) {
        Component* c = ref.get();
        if (c == nullptr) continue;
        // The flag is read again here because an earlier callback may have toggled the object
        // since the walk.
        if (!c->gameObject_->activeInHierarchy_) engine.routines().StopAll(c);
        engine.Reconcile(*c);
    }
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (const auto& child : children_)
        child->SetSceneRecursive(scene);
}

std::vector<std::unique_ptr<GameObject>>& GameObject::OwnerList() {
    GameObject* parent = parentObject();
    return parent != nullptr ? parent->children_ : scene_->roots_;
}

void GameObject::MoveUnder(Transform* parent) {
    // Must be looked up before parent_ changes, as the owning list is derived from the parent
    // link.
    auto& from = OwnerList();
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& o) { return o.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    transform_.parent_ = parent;
    if (parent != nullptr) {
        SetSceneRecursive(parent->gameObject()->scene_);
        parent->gameObject()->children_.push_back(std::move(self));
    } else {
        scene_->roots_.push_back(std::move(self));
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Reconcile looks at the component's object, so the link is set first; raw stays valid because
    // moving the unique_ptr leaves the component in place.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    Engine::Current().Reconcile(*raw);
}

}  // namespace engine
