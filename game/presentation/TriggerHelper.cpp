/*
 * Compares the entering object with a single tag and raises an event without arguments.
 */
#include "game/presentation/TriggerHelper.h"

#include "engine/physics/Collider.h"

namespace game {

void TriggerHelper::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject()->CompareTag(tagFilter)) onTrigger.Invoke();
}

}  // namespace game
