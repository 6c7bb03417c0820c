/*
 * Update resolves the weak reference from Awake each frame, so a missing or destroyed rig only
 * means no turning; an angle of 359.5 moved by 1 wraps to 0.5.
 */
#include "game/presentation/AutoOrbitCamera.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/rig/CameraRig.h"

namespace game {

void AutoOrbitCamera::Awake() {
    rig_ = GetComponent<engine::CameraRig>();
    if (!rig_)
        engine::Log::Warning("[WARNING] AutoOrbitCamera on " + gameObject()->name() + " has no camera rig");
}

void AutoOrbitCamera::Update() {
    if (engine::CameraRig* rig = rig_.get())
        rig->setHorizontalAngle(
            std::fmod(rig->horizontalAngle() + speed * engine::Time::deltaTime(), 360.0f));
}

}  // namespace game
