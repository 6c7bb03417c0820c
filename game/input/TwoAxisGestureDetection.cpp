/*
 * Steers a stick in both directions from pointer events. Presses and moves set a target of length
 * 1 at most, and each update eases the record's stick toward it. The orientation limit is applied
 * to the eased stick, not to the target, so the target may lie in the closed half-plane while the
 * stick slides along its edge.
 */
#include "game/input/TwoAxisGestureDetection.h"

#include <cmath>

namespace game {

JoystickInput TwoAxisGestureDetection::OnUpdate(JoystickInput input) {
    if (Arrived(input)) return input;
    input = EaseTowardTarget(input);
    // A negative angle switches the limit off.
    if (input.orientationAngle >= 0) {
        const float theta = input.orientationAngle * engine::math::kDeg2Rad;
        const engine::Vector2 a{std::cos(theta), std::sin(theta)};
        const engine::Vector2 n{std::sin(theta), -std::cos(theta)};
        // At 0 degrees a is (1, 0) and n is (0, -1), so a stick at (0.6, 0.8) gives -0.8 and is
        // flattened to (0.6, 0).
        if (glm::dot(n, input.joystick) < 0) {
            const float aa = glm::dot(a, a);
            input.joystick = aa > 0 ? a * (glm::dot(input.joystick, a) / aa) : engine::Vector2{0, 0};
        }
    }
    return input;
}

JoystickInput TwoAxisGestureDetection::OnStart(engine::PointerEventData& eventData, JoystickInput input) {
    const std::optional<engine::Vector2> pressed = LocalPosition(eventData);
    if (!pressed) return input;
    const engine::Vector2 p = *pressed;
    if (floating && !input.IsTouchInRadius(p)) input.positionInRect = p;
    _targetJoyStickValue =
        useDelta ? engine::Vector2{0, 0} : ClampToUnit(OverRadius(p - input.positionInRect, input.radius));
    input.active = true;
    return input;
}

JoystickInput TwoAxisGestureDetection::OnMove(engine::PointerEventData& eventData, JoystickInput input) {
    if (!input.active) return input;
    const std::optional<engine::Vector2> pointer = LocalPosition(eventData);
    if (!pointer) return input;
    const engine::Vector2 p = *pointer;
    if (dynamic) {
        const engine::Vector2 offset = p - input.positionInRect;
        const float distance = glm::length(offset);
        // With radius 50 and the finger 80 to the right, the centre moves 30 right and the finger
        // is 50 away again. The second test keeps the division below off near-zero lengths when
        // the radius is itself about zero.
        if (distance > input.radius && distance > kMinimumDragOffset)
            input.positionInRect += offset / distance * (distance - input.radius);
    }
    // Computed after the centre drag, so the offset is taken from the moved centre.
    _targetJoyStickValue = useDelta ? ClampToUnit(_targetJoyStickValue + OverRadius(delta, input.radius))
                                    : ClampToUnit(OverRadius(p - input.positionInRect, input.radius));
    return input;
}

JoystickInput TwoAxisGestureDetection::OnEnd(engine::PointerEventData& /*eventData*/, JoystickInput input) {
    input.active = false;
    // Only the target is cleared here; the stick gets back to the centre through the easing of
    // later updates.
    if (autoReset) _targetJoyStickValue = {0, 0};
    return input;
}

}  // namespace game
