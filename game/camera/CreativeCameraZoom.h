// Not placed in the shipped level yet; tested on its own.
// A keyboard zoom for recording footage: two held keys push the camera along its view, through
// the z of the camera rig's dolly offset, easing toward where the keys have taken it.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/input/Input.h"
#include "engine/rig/CameraRig.h"
#include "engine/scene/Component.h"

namespace game {

class CreativeCameraZoom : public engine::Component {
  public:
    // The rig on this object, when none was set.
    void Awake() override;
    // Each frame: the held keys move the target value by frame time times speed; the current
    // value eases toward it; the rig's dolly z takes the current value.
    void Update() override;

    // Scene data.
    engine::WeakRef<engine::CameraRig> cameraRig;
    // World units per second of holding a key.
    float speed = 10;
    // The engine's keyboard has no keypad keys, so the zoom is unbound until the scene binds it.
    engine::KeyCode zoomKey = engine::KeyCode::None;
    engine::KeyCode unzoomKey = engine::KeyCode::None;

    // State.
    float zOffsetCurrentValue = 0;
    float zOffsetTargetValue = 0;

    // Per second, the share of the gap the current value closes (times frame time).
    static constexpr float kSharpness = 15;
};

}  // namespace game
