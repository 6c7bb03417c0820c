/*
 * Builds the accessor through which boxed-value listeners come and go.
 */
#include "game/core/ScriptableData.h"

namespace game {

// The accessor keeps a raw pointer to this asset, so it must not outlive it; Key() is read at each
// call.
EventAccessor<const std::any&> ScriptableData<void>::OnRawValueChange() {
    return EventAccessor<const std::any&>(
        this,
        [](void* self, const RawCallback& c) {
            EventProvider<const std::any&>::Subscribe(static_cast<ScriptableData*>(self)->Key(), c);
        },
        [](void* self, const RawCallback& c) {
            EventProvider<const std::any&>::Unsubscribe(static_cast<ScriptableData*>(self)->Key(), c);
        });
}

}  // namespace game
