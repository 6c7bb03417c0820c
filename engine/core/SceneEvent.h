// An event field that a scene builder wires to target operations, the way a scene file lists the
// handlers of a button's click or a toggle's change: each target is called with the event's own
// arguments, or with a fixed argument chosen when it was wired.
//
// Invoke calls a snapshot of the list taken when it starts, so a listener may add or remove
// listeners (itself included) while the event runs: the change takes effect from the next Invoke.
// Adding the same target twice makes it run twice; removing a target removes every copy of it.
#pragma once

#include <memory>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

template <class... Args>
class SceneEvent {
  public:
    using Listener = Delegate<void(Args...)>;

    // A target called with the event's arguments. An empty delegate is ignored.
    void AddListener(Listener listener) {
        if (!listener) return;
        entries_.push_back(std::make_shared<Direct>(std::move(listener)));
    }

    // A target called with arguments fixed now, whatever the event is invoked with; for example a
    // button wired to `SelectLevel(2)`.
    template <class... Bound>
    requires(!std::is_same_v<Delegate<void(Bound...)>, Listener>) void AddListener(
        Delegate<void(Bound...)> target, std::type_identity_t<Bound>... arguments) {
        if (!target) return;
        entries_.push_back(std::make_shared<Fixed<Bound...>>(std::move(target), std::move(arguments)...));
    }

    // Removes every entry that calls `listener` with the event's arguments.
    void RemoveListener(const Listener& listener) {
        std::erase_if(entries_, [&](const auto& e) { return e->Matches(typeid(Listener), &listener); });
    }
    // Removes every entry wired to `target` with a fixed argument, whatever the argument.
    template <class... Bound>
    requires(!std::is_same_v<Delegate<void(Bound...)>, Listener>) void RemoveListener(
        const Delegate<void(Bound...)>& target) {
        using Target = Delegate<void(Bound...)>;
        std::erase_if(entries_, [&](const auto& e) { return e->Matches(typeid(Target), &target); });
    }
    void RemoveAllListeners() { entries_.clear(); }

    void Invoke(Args... args) const {
        // Entries are shared, so the snapshot costs no delegate copies and survives removal.
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& entry : snapshot)
            entry->Call(args...);
    }

    int listenerCount() const { return static_cast<int>(entries_.size()); }

  private:
    struct Entry {
        virtual ~Entry() = default;
        virtual void Call(const std::remove_cvref_t<Args>&... args) = 0;
        // True when this entry calls `target`, a delegate of type `type`.
        virtual bool Matches(std::type_index type, const void* target) const = 0;
    };

    struct Direct final : Entry {
        explicit Direct(Listener l) : listener(std::move(l)) {}
        void Call(const std::remove_cvref_t<Args>&... args) override { listener(args...); }
        bool Matches(std::type_index type, const void* target) const override {
            return type == typeid(Listener) && *static_cast<const Listener*>(target) == listener;
        }
        Listener listener;
    };

    template <class... Bound>
    struct Fixed final : Entry {
        using Target = Delegate<void(Bound...)>;
        Fixed(Target t, Bound... a) : target(std::move(t)), arguments(std::move(a)...) {}
        void Call(const std::remove_cvref_t<Args>&...) override {
            std::apply([this](const auto&... a) { target(a...); }, arguments);
        }
        bool Matches(std::type_index type, const void* other) const override {
            return type == typeid(Target) && *static_cast<const Target*>(other) == target;
        }
        Target target;
        std::tuple<std::remove_cvref_t<Bound>...> arguments;
    };

    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace engine
