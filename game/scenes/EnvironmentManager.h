// The mine scene's record of its environment: which one it is and the scene object of each, the
// current one active and the others not. Data only: nothing in the game reads it to decide.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/scenes/EnvironmentSettings.h"

namespace game {

class EnvironmentManager : public engine::Component {
  public:
    using environment = EnvironmentKind;

    environment currentEnvironment = environment::GRASSCLIFF;
    engine::WeakRef<engine::GameObject> ENV_GRASSCLIF_GO;
    engine::WeakRef<engine::GameObject> ENV_DESERT_GO;
    engine::WeakRef<engine::GameObject> ENV_ICE_GO;
};

}  // namespace game
