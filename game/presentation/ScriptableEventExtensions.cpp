/*
 * The wait and its listener share one heap bool: the listener sets it, keepWaiting reads it, and
 * its address is the identity under which the listener is added and removed.
 */
#include "game/presentation/ScriptableEventExtensions.h"

namespace game {

namespace {
ScriptableEvent::Callback Subscription(const std::shared_ptr<bool>& called,
                                       const std::weak_ptr<ScriptableEvent>& event) {
    const void* identity = called.get();
    // Captures only weak references, so a listener held by the event keeps neither the event nor
    // the flag alive.
    return ScriptableEvent::Callback(identity, [flag = std::weak_ptr<bool>(called), event, identity] {
        if (auto set = flag.lock()) *set = true;
        // Raises call a copy of the listener set, so leaving from inside the raise is safe.
        if (auto raised = event.lock()) raised->OnInvoked() -= ScriptableEvent::Callback(identity, [] {});
    });
}
}  // namespace

EventCalledWait::EventCalledWait(std::shared_ptr<ScriptableEvent> event)
    : event_(std::move(event)), called_(std::make_shared<bool>(false)) {
    if (event_) {
        event_->OnInvoked() += Subscription(called_, event_);
    } else {
        *called_ = true;
    }
}

EventCalledWait::~EventCalledWait() {
    // A moved-from wait holds null pointers and skips this, leaving the subscription to the wait
    // it was moved into.
    if (event_ && called_ && !*called_)
        event_->OnInvoked() -= ScriptableEvent::Callback(called_.get(), [] {});
}

}  // namespace game
