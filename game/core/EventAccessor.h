// The subscribe / unsubscribe side of an asset's notification, handed out by value:
// `money.OnValueChange() += engine::Delegate<void(int)>(this, &Wallet::Show);`
// It forwards to the asset's own add and remove operations, so subclasses that override those
// keep control of where listeners go.
#pragma once

#include "engine/core/Delegate.h"

namespace game {

template <class... Args>
class EventAccessor {
  public:
    using Callback = engine::Delegate<void(Args...)>;
    using Operation = void (*)(void* owner, const Callback& callback);

    EventAccessor(void* owner, Operation add, Operation remove) : owner_(owner), add_(add), remove_(remove) {}

    // Subscribing does not call the callback; subscribing an equal callback again changes nothing.
    void Subscribe(const Callback& callback) const { add_(owner_, callback); }
    // Removing a callback that is not there does nothing.
    void Unsubscribe(const Callback& callback) const { remove_(owner_, callback); }

    const EventAccessor& operator+=(const Callback& callback) const {
        Subscribe(callback);
        return *this;
    }
    const EventAccessor& operator-=(const Callback& callback) const {
        Unsubscribe(callback);
        return *this;
    }

  private:
    void* owner_;
    Operation add_;
    Operation remove_;
};

}  // namespace game
