// The two-axis stick: a press or drag sets the stick's target to the finger's offset from the
// stick's centre over its radius (at most length 1); the stick eases toward it every frame and
// never points into the half-plane its orientation closes.
#pragma once

#include "game/input/JoystickGestureDetection.h"

namespace game {

class TwoAxisGestureDetection : public JoystickGestureDetection {
  public:
    // A drag beyond the rim drags the stick's centre along, keeping the finger on the rim.
    bool dynamic = false;

    // Offsets this short or shorter give no direction for the centre drag.
    static constexpr float kMinimumDragOffset = 0.00001f;

  protected:
    // Ease toward the target (see the base), then, when orientationAngle >= 0, with
    // a = (cos θ, sin θ) and n = (sin θ, -cos θ): a stick with n · stick < 0 is replaced by its
    // projection onto a.
    JoystickInput OnUpdate(JoystickInput input) override;
    // With floating, a press outside the stick moves the centre to it. Target: zero with useDelta,
    // else the clamped offset over the radius. The stick is held.
    JoystickInput OnStart(engine::PointerEventData& eventData, JoystickInput input) override;
    // Only while held. The centre drag with dynamic; target: the clamped sum of target and
    // delta over radius with useDelta, else the clamped offset over the radius.
    JoystickInput OnMove(engine::PointerEventData& eventData, JoystickInput input) override;
    // The stick is released; with autoReset the target goes back to zero.
    JoystickInput OnEnd(engine::PointerEventData& eventData, JoystickInput input) override;
};

}  // namespace game
