// A parameterless event asset ("level won", "upgrade bought"): Invoke() calls every callback
// registered under the event's name, each once, in no defined order. To wait for a raise, a
// routine subscribes a one-shot callback that sets a flag and unsubscribes itself.
#pragma once

#include "game/core/BaseScriptableEvent.h"
#include "game/core/EventAccessor.h"

namespace game {

class ScriptableEvent : public BaseScriptableEvent {
  public:
    using Callback = EventAccessor<>::Callback;

    using BaseScriptableEvent::BaseScriptableEvent;

    // Listeners of the raise; subscribing an equal callback again changes nothing.
    EventAccessor<> OnInvoked();
    virtual void AddOnInvoked(const Callback& callback);
    virtual void RemoveOnInvoked(const Callback& callback);

    // Calls the callbacks registered under the name when the raise begins; with none, nothing
    // happens.
    virtual void Invoke();
};

}  // namespace game
