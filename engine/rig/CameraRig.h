// An orbital follow rig: each late update it places its object (usually the camera) around a
// target point at an offset turned by a horizontal orbit angle, and turns it to look at the target.
//
// The placement, in order:
//   1. orbit point = target + AngleAxis(horizontalAngle, up) * offset;
//   2. with damping > 0 the object eases toward the orbit point, closing 1 - exp(-dt / damping)
//      of the gap each frame (scaled time); with damping 0 it sits on it;
//   3. it turns to look at the target with world up;
//   4. cameraOffset, in the object's own axes after that turn, is added on top (its z moves the
//      camera along its view: a dolly, which a zoom drives without disturbing the orbit).
// Without a target the rig leaves its object where it is.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class CameraRig : public Component {
  public:
    // Defaults: about 22 units from the target, looking down at about 55 degrees.
    static constexpr Vector3 kDefaultOffset{0, 18, -12.6f};

    // The point the rig follows; empty (or destroyed) stops the rig.
    Transform* target() const { return target_.get(); }
    void setTarget(Transform* target) { target_ = target; }
    // From the target to the object before the orbit turn, in world units, in the orbit's frame
    // (x right, y up, z forward at angle 0).
    Vector3 offset() const { return offset_; }
    void setOffset(Vector3 offset) { offset_ = offset; }
    // The orbit's yaw about world up, in degrees (any value; 0 keeps the offset as given).
    float horizontalAngle() const { return horizontalAngle_; }
    void setHorizontalAngle(float degrees) { horizontalAngle_ = degrees; }
    // Seconds of scaled time for the follow to close most (63 %) of a gap; 0 = rigid. [Limit: >= 0]
    float damping() const { return damping_; }
    void setDamping(float seconds) { damping_ = seconds > 0 ? seconds : 0; }
    // Added in the object's own axes after it looks at the target, in world units.
    Vector3 cameraOffset() const { return cameraOffset_; }
    void setCameraOffset(Vector3 offset) { cameraOffset_ = offset; }

    // Where the orbit puts the object for the target's current position (before damping and the
    // camera offset); the object's own position when there is no target.
    Vector3 OrbitPoint() const;
    // Puts the object on its orbit point at once, looking at the target (a cut: no damping).
    void SnapToTarget();

    void LateUpdate() override;

  private:
    void Place(Vector3 base);

    WeakRef<Transform> target_;
    Vector3 offset_ = kDefaultOffset;
    float horizontalAngle_ = 0;
    float damping_ = 0;
    Vector3 cameraOffset_{0, 0, 0};
    // The damped orbit point, kept apart from the object's position so the camera offset does
    // not feed back into the follow.
    Vector3 base_{0, 0, 0};
    bool hasBase_ = false;
};

}  // namespace engine
