/*
 * Checks the entering collider's object against the tag list and passes the collider on by
 * address.
 */
#include "game/presentation/TriggerEnterListener.h"

#include "engine/physics/Collider.h"
#include "game/presentation/TagList.h"

namespace game {

void TriggerEnterListener::OnTriggerEnter(engine::Collider& other) {
    if (TagList::Passes(tags, *other.gameObject())) onEnter.Invoke(&other);
}

}  // namespace game
