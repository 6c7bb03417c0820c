// Not placed in the shipped level yet; tested on its own.
// The one-axis stick: like the two-axis stick, but the stick only moves along the axis of its
// orientation (a slider held by the thumb), with no centre drag and no half-plane limit.
#pragma once

#include "game/input/JoystickGestureDetection.h"

namespace game {

class SingleAxisGestureDetection : public JoystickGestureDetection {
  public:
    // (current - origin) / radius projected onto the axis (cos θ, sin θ) of `orientation`
    // (degrees), scaled down to length 1 when longer; zero for a radius that is not positive.
    static engine::Vector2 ComputeAxis(engine::Vector2 current, engine::Vector2 origin, float radius,
                                       float orientation);

  protected:
    // Easing only.
    JoystickInput OnUpdate(JoystickInput input) override;
    // With floating, a press outside the stick moves the centre to it. Target: zero with useDelta,
    // else ComputeAxis(press, centre). The stick is held.
    JoystickInput OnStart(engine::PointerEventData& eventData, JoystickInput input) override;
    // Only while held. Target: target plus the movement projected on the axis, clamped, with
    // useDelta; else ComputeAxis(pointer, centre).
    JoystickInput OnMove(engine::PointerEventData& eventData, JoystickInput input) override;
    // The stick is released; with autoReset the target goes back to zero.
    JoystickInput OnEnd(engine::PointerEventData& eventData, JoystickInput input) override;
};

}  // namespace game
