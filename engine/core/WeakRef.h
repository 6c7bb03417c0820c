// Weak references: a reference to an engine object that reads as empty once the object is
// destroyed, instead of dangling.
#pragma once

#include <memory>

namespace engine {

// Shared between an object and the references to it; cleared when the object goes.
struct LifetimeAnchor {
    bool alive = true;
};

// Base of everything a weak reference can point at.
class Tracked {
  public:
    Tracked() : anchor_(std::make_shared<LifetimeAnchor>()) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { anchor_->alive = false; }

    const std::shared_ptr<LifetimeAnchor>& lifetimeAnchor() const { return anchor_; }

  protected:
    // Makes references read as empty before the object itself is freed (destruction has begun).
    void ExpireReferences() { anchor_->alive = false; }

  private:
    std::shared_ptr<LifetimeAnchor> anchor_;
};

template <class T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* object) : object_(object) {
        if (object != nullptr) anchor_ = object->lifetimeAnchor();
    }
    template <class U>
    WeakRef(const WeakRef<U>& other) : WeakRef(static_cast<T*>(other.get())) {}

    // The object, or nullptr when it was never set or has been destroyed.
    T* get() const { return anchor_ && anchor_->alive ? object_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        anchor_.reset();
        object_ = nullptr;
    }

    friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.get() == b.get(); }
    friend bool operator==(const WeakRef& a, const T* b) { return a.get() == b; }

  private:
    std::shared_ptr<LifetimeAnchor> anchor_;
    T* object_ = nullptr;
};

}  // namespace engine
