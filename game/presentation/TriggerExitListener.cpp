/*
 * Checks the leaving collider's object against the tag list and passes the collider on by address.
 */
#include "game/presentation/TriggerExitListener.h"

#include "engine/physics/Collider.h"
#include "game/presentation/TagList.h"

namespace game {

void TriggerExitListener::OnTriggerExit(engine::Collider& other) {
    if (TagList::Passes(tags, *other.gameObject())) onExit.Invoke(&other);
}

}  // namespace game
