// A trigger area that raises a scene event when an object of one tag enters it.
#pragma once

#include <string>

#include "engine/core/SceneEvent.h"
#include "engine/scene/Component.h"

namespace game {

class TriggerHelper : public engine::Component {
  public:
    void OnTriggerEnter(engine::Collider& other) override;

    // Only an object with exactly this tag raises onTrigger.
    std::string tagFilter;
    engine::SceneEvent<> onTrigger;
};

}  // namespace game
