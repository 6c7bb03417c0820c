/*
 * Turns a press or drag into a stick target that lies on one line through the stick's centre.
 * Pointer calls only change the target, the held flag and, with floating, the centre; the stick
 * itself moves in OnUpdate, by easing. The target is kept in the object, not in the record passed
 * in and returned, so it carries over from one call to the next.
 */
#include "game/input/SingleAxisGestureDetection.h"

#include <cmath>

namespace game {

namespace {
engine::Vector2 OntoAxis(engine::Vector2 v, float orientation) {
    const float theta = orientation * engine::math::kDeg2Rad;
    const engine::Vector2 axis{std::cos(theta), std::sin(theta)};
    // The axis has length 1, so the dot product is the signed length along it: at 90 degrees (0.6,
    // 0.8) becomes about (0, 0.8).
    return axis * glm::dot(v, axis);
}
}  // namespace

engine::Vector2 SingleAxisGestureDetection::ComputeAxis(engine::Vector2 current, engine::Vector2 origin,
                                                        float radius, float orientation) {
    // Projected before clamping, so sideways movement costs no deflection: (1, 1) at 0 degrees
    // gives (1, 0), where clamping first would give about 0.71.
    return ClampToUnit(OntoAxis(OverRadius(current - origin, radius), orientation));
}

JoystickInput SingleAxisGestureDetection::OnUpdate(JoystickInput input) {
    return EaseTowardTarget(input);
}

JoystickInput SingleAxisGestureDetection::OnStart(engine::PointerEventData& eventData, JoystickInput input) {
    const std::optional<engine::Vector2> pressed = LocalPosition(eventData);
    if (!pressed) return input;
    const engine::Vector2 p = *pressed;
    // The centre moves before the target is computed, so such a press starts at zero deflection
    // instead of at the rim.
    if (floating && !input.IsTouchInRadius(p)) input.positionInRect = p;
    _targetJoyStickValue = useDelta
                               ? engine::Vector2{0, 0}
                               : ComputeAxis(p, input.positionInRect, input.radius, input.orientationAngle);
    input.active = true;
    return input;
}

JoystickInput SingleAxisGestureDetection::OnMove(engine::PointerEventData& eventData, JoystickInput input) {
    if (!input.active) return input;
    const std::optional<engine::Vector2> pointer = LocalPosition(eventData);
    if (!pointer) return input;
    // With useDelta the clamped sum is what is kept, so travel past the end is not stored: from 1,
    // moving back 0.2 radii gives 0.8 at once.
    _targetJoyStickValue =
        useDelta ? ClampToUnit(_targetJoyStickValue +
                               OntoAxis(OverRadius(delta, input.radius), input.orientationAngle))
                 : ComputeAxis(*pointer, input.positionInRect, input.radius, input.orientationAngle);
    return input;
}

JoystickInput SingleAxisGestureDetection::OnEnd(engine::PointerEventData& /*eventData*/,
                                                JoystickInput input) {
    input.active = false;
    if (autoReset) _targetJoyStickValue = {0, 0};
    return input;
}

}  // namespace game
