// Turns another collider entering this object's trigger area into a scene event, for the
// objects whose tag is listed (every object when the list is empty).
#pragma once

#include <string>
#include <vector>

#include "engine/core/SceneEvent.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace game {

class TriggerEnterListener : public engine::Component {
  public:
    void OnTriggerEnter(engine::Collider& other) override;

    // Raised once per contact that passes the filter, with the other collider (valid during the
    // call).
    engine::SceneEvent<engine::Collider*> onEnter;
    std::vector<std::string> tags;
};

}  // namespace game
