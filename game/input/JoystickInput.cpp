/*
 * Tests points against the stick's circle and writes the record out as text.
 */
#include "game/input/JoystickInput.h"

#include "game/core/ValueText.h"

namespace game {

bool JoystickInput::IsTouchInRadius(engine::Vector2 p) const {
    // The comparison is strict: a point on the rim is outside, and a radius of 0 contains nothing.
    return glm::length(p - positionInRect) < radius;
}

std::optional<std::string> ValueText(const JoystickInput& value) {
    return "(joystick " + *ValueText(value.joystick) + ", positionInRect " +
           *ValueText(value.positionInRect) + ", radius " + *ValueText(value.radius) + ", orientationAngle " +
           *ValueText(value.orientationAngle) + ", active " + *ValueText(value.active) + ")";
}

}  // namespace game
