/*
 * Reads a hit's transform and body through its collider at each call, so the collider must still
 * exist.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"

namespace engine {

Transform* RaycastHit::transform() const {
    // A default-built hit has no collider and yields null.
    return collider != nullptr ? collider->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider != nullptr ? collider->attachedRigidbody() : nullptr;
}

}  // namespace engine
