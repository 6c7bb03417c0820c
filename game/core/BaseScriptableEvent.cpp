/*
 * Keys event assets by name and hands out an accessor that edits the untyped listener set.
 */
#include "game/core/BaseScriptableEvent.h"

namespace game {

const DataKey& BaseScriptableEvent::Key() const {
    return NamedKey();
}

EventAccessor<const std::any&> BaseScriptableEvent::OnRawInvoked() {
    // The lambdas capture nothing and reach the asset through self, so it must outlive the
    // accessor's use.
    return EventAccessor<const std::any&>(
        this,
        [](void* self, const RawCallback& c) {
            static_cast<BaseScriptableEvent*>(self)->rawListeners_.Add(c);
        },
        [](void* self, const RawCallback& c) {
            static_cast<BaseScriptableEvent*>(self)->rawListeners_.Remove(c);
        });
}

}  // namespace game
