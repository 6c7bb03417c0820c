/*
 * Eases a stored orbit point toward the target's current one and derives the object's pose from
 * it, so the camera offset never enters the easing.
 */
#include "engine/rig/CameraRig.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

Vector3 CameraRig::OrbitPoint() const {
    const Transform* followed = target_.get();
    if (followed == nullptr) return transform()->position();
    return followed->position() + math::AngleAxis(horizontalAngle_, math::kUp) * offset_;
}

void CameraRig::SnapToTarget() {
    if (!target_) return;
    Place(OrbitPoint());
}

void CameraRig::LateUpdate() {
    if (!target_) {
        // Following resumes from wherever the object is when a target comes back.
        hasBase_ = false;
        return;
    }
    const Vector3 goal = OrbitPoint();
    if (damping_ <= 0 || !hasBase_) {
        Place(goal);
        return;
    }
    // The exponential makes the easing independent of frame rate: toward a still goal, two steps
    // of dt leave the same gap as one of 2 dt. With damping 0.5 and dt 0.1, 1 - exp(-0.2) closes
    // about 18 %.
    const float fraction = 1.0f - std::exp(-Time::deltaTime() / damping_);
    Place(base_ + (goal - base_) * fraction);
}

// Reads target_ unchecked, so callers test it first.
void CameraRig::Place(Vector3 base) {
    base_ = base;
    hasBase_ = true;
    Transform* self = transform();
    const Vector3 look = target_->position() - base;
    const Quaternion rotation = math::LookRotation(look, math::kUp);
    self->SetPositionAndRotation(base + rotation * cameraOffset_, rotation);
}

}  // namespace engine
