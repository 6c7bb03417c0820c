// The on-screen joystick's record: what the touch area writes and what the movement controller
// and the joystick drawing read, through a JoystickData value.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "game/core/ValueEquality.h"

namespace game {

struct JoystickInput {
    // The stick value; length at most 1.
    engine::Vector2 joystick{0, 0};
    // The stick's centre, in the joystick area's local coordinates.
    engine::Vector2 positionInRect{0, 0};
    // The stick's radius, in the same units.
    float radius = 0;
    // Axis orientation in degrees; a negative value switches the half-plane limit off.
    float orientationAngle = 0;
    // A finger holds the stick.
    bool active = false;

    // The distance from `p` to positionInRect is less than radius.
    bool IsTouchInRadius(engine::Vector2 p) const;

    // Member by member, with the data tables' float rule (two NaNs are equal), so that writing
    // the same record again is not a change.
    friend bool operator==(const JoystickInput& a, const JoystickInput& b) {
        return ValuesEqual(a.joystick, b.joystick) && ValuesEqual(a.positionInRect, b.positionInRect) &&
               ValuesEqual(a.radius, b.radius) && ValuesEqual(a.orientationAngle, b.orientationAngle) &&
               a.active == b.active;
    }
};

std::optional<std::string> ValueText(const JoystickInput& value);

}  // namespace game
