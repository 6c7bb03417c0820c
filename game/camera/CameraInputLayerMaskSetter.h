// Not placed in the shipped level yet; tested on its own.
// Chooses which layers receive pointer events through the camera on the same object, so taps reach
// the machines and the ground and not what stands in between.
#pragma once

#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"

namespace game {

class CameraInputLayerMaskSetter : public engine::Component {
  public:
    // At scene start: the camera's event mask = inputLayerMask. Without a camera on the object
    // nothing changes (a warning says so).
    void Start() override;

    // Scene data.
    engine::LayerMask inputLayerMask = engine::kAllLayers;
};

}  // namespace game
