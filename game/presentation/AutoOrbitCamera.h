// Turns the camera rig on the same object about its target at a steady speed: each frame the
// rig's horizontal orbit angle moves by speed x frame time, kept within (-360, 360) with the sign
// it had.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {
class CameraRig;
}

namespace game {

class AutoOrbitCamera : public engine::Component {
  public:
    // Finds the rig; without one it reports it and does nothing.
    void Awake() override;
    void Update() override;

    // Degrees per second of scaled time.
    float speed = 60;

  private:
    engine::WeakRef<engine::CameraRig> rig_;
};

}  // namespace game
