/*
 * Both accessors go through the other collider and return null when the record names none.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"

namespace engine {

GameObject* Collision::gameObject() const {
    return collider != nullptr ? collider->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    return collider != nullptr ? collider->transform() : nullptr;
}

}  // namespace engine
