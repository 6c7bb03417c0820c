// Turns the first contact of a collision with this object into a scene event, for the objects
// whose tag is listed (every object when the list is empty).
#pragma once

#include <string>
#include <vector>

#include "engine/core/SceneEvent.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

namespace game {

class CollisionEnterListener : public engine::Component {
  public:
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Raised once per collision that passes the filter, with the contact record (valid during the
    // call).
    engine::SceneEvent<const engine::Collision&> onEnter;
    std::vector<std::string> tags;
};

}  // namespace game
