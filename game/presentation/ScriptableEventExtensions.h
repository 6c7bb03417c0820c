// Waiting in a routine for an event asset's next raise:
//
//     co_await ScriptableEventExtensions::WaitEventCalled(levelWon);
//
// The wait subscribes at once and completes at the first raise after the call; its subscription
// removes itself at that raise, or when the wait is dropped unraised (its routine stopped), so no
// listener outlives the wait.
#pragma once

#include <memory>

#include "game/core/ScriptableEvent.h"

namespace game {

class EventCalledWait {
  public:
    explicit EventCalledWait(std::shared_ptr<ScriptableEvent> event);
    ~EventCalledWait();
    EventCalledWait(EventCalledWait&& other) noexcept = default;
    EventCalledWait& operator=(EventCalledWait&&) = delete;
    EventCalledWait(const EventCalledWait&) = delete;
    EventCalledWait& operator=(const EventCalledWait&) = delete;

    // True until the event has been raised; with no event, never waits.
    bool keepWaiting() const { return called_ != nullptr && !*called_; }

  private:
    std::shared_ptr<ScriptableEvent> event_;
    // Also the subscription's identity.
    std::shared_ptr<bool> called_;
};

struct ScriptableEventExtensions {
    static EventCalledWait WaitEventCalled(std::shared_ptr<ScriptableEvent> event) {
        return EventCalledWait(std::move(event));
    }
};

}  // namespace game
