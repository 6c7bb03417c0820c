/*
 * Turns held keys into a target offset, eases the current offset toward it and writes that to the
 * rig's z.
 */
#include "game/camera/CreativeCameraZoom.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace game {

void CreativeCameraZoom::Awake() {
    if (!cameraRig) cameraRig = GetComponent<engine::CameraRig>();
}

void CreativeCameraZoom::Update() {
    const float dt = engine::Time::deltaTime();
    if (engine::Input::GetKey(zoomKey)) zOffsetTargetValue += dt * speed;
    if (engine::Input::GetKey(unzoomKey)) zOffsetTargetValue -= dt * speed;
    // With a frame of 0.02 s the share is 0.3, so a gap of 10 shrinks to 7.
    zOffsetCurrentValue = engine::math::Lerp(zOffsetCurrentValue, zOffsetTargetValue, dt * kSharpness);
    engine::CameraRig* rig = cameraRig.get();
    if (rig == nullptr) return;
    // Read back first so x and y keep the rig's own values.
    engine::Vector3 offset = rig->cameraOffset();
    offset.z = zOffsetCurrentValue;
    rig->setCameraOffset(offset);
}

}  // namespace game
