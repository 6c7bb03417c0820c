// A set of comparable callbacks that holds an equal callback once, and calls a snapshot of itself
// so that callbacks may subscribe or unsubscribe (themselves included) while they run.
#pragma once

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"

namespace game {

template <class... Args>
class CallbackSet {
  public:
    using Callback = engine::Delegate<void(Args...)>;

    // Adds `callback` unless an equal one is already there; empty callbacks are ignored.
    void Add(const Callback& callback) {
        if (callback && !Contains(callback)) callbacks_.push_back(callback);
    }
    // Removes the equal callback, if any.
    void Remove(const Callback& callback) {
        auto it = std::find(callbacks_.begin(), callbacks_.end(), callback);
        if (it != callbacks_.end()) callbacks_.erase(it);
    }
    bool Contains(const Callback& callback) const {
        return std::find(callbacks_.begin(), callbacks_.end(), callback) != callbacks_.end();
    }
    bool empty() const { return callbacks_.empty(); }
    std::size_t size() const { return callbacks_.size(); }

    // Calls each callback that was in the set when the call began, once. Removing a callback that
    // has not run yet does not stop it: the snapshot is taken first, as the listeners expect.
    template <class... CallArgs>
    void Invoke(CallArgs&&... args) const {
        const std::size_t count = callbacks_.size();
        if (count == 0) return;
        // Most sets hold one or two listeners: snapshot those on the stack, the rest on the heap.
        if (count <= kInlineSnapshot) {
            std::array<Callback, kInlineSnapshot> snapshot;
            std::copy(callbacks_.begin(), callbacks_.end(), snapshot.begin());
            for (std::size_t i = 0; i < count; ++i)
                snapshot[i](args...);
            return;
        }
        const std::vector<Callback> snapshot = callbacks_;
        for (const Callback& callback : snapshot)
            callback(args...);
    }

  private:
    static constexpr std::size_t kInlineSnapshot = 4;
    // Sets are small (a handful of listeners), so a vector with linear lookup beats hashing.
    std::vector<Callback> callbacks_;
};

}  // namespace game
