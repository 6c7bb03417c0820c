/*
 * Routes subscribing, unsubscribing and raising to the static EventProvider<> under Key(), so no
 * listener is stored in this class.
 */
#include "game/core/ScriptableEvent.h"

#include "game/core/EventProvider.h"

namespace game {

EventAccessor<> ScriptableEvent::OnInvoked() {
    // The accessor gets a raw pointer to this event, so it must not be used after the event is
    // gone.
    return EventAccessor<>(
        this, [](void* self, const Callback& c) { static_cast<ScriptableEvent*>(self)->AddOnInvoked(c); },
        [](void* self, const Callback& c) { static_cast<ScriptableEvent*>(self)->RemoveOnInvoked(c); });
}

void ScriptableEvent::AddOnInvoked(const Callback& callback) {
    EventProvider<>::Subscribe(Key(), callback);
}

void ScriptableEvent::RemoveOnInvoked(const Callback& callback) {
    EventProvider<>::Unsubscribe(Key(), callback);
}

void ScriptableEvent::Invoke() {
    EventProvider<>::Notify(Key());
}

}  // namespace game
