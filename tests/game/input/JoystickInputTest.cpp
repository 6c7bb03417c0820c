/*
 * Checks the joystick record as a plain value, with no scene or frames: its equality, its test for
 * a point inside the stick's circle, and its text form.
 */
#include "game/input/JoystickInput.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using engine::Vector2;
using game::JoystickInput;

namespace {

TEST(JoystickInput, RecordsCompareMemberByMemberWithNaNsEqual) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const JoystickInput base{{0.5f, 0.5f}, {100, 50}, 40, 90, true};
    struct Case {
        const char* what;
        JoystickInput other;
        bool equal;
    };
    // Each copy gets one changed member, so a comparison that skipped that member would fail under
    // its name.
    JoystickInput stick = base, centre = base, radius = base, angle = base, active = base;
    stick.joystick.y = 0.25f;
    centre.positionInRect.x = 101;
    radius.radius = 41;
    angle.orientationAngle = -1;
    active.active = false;
    JoystickInput nanA = base, nanB = base;
    nanA.radius = nan;
    nanB.radius = nan;
    const std::vector<Case> cases = {
        {"same record", base, true}, {"stick", stick, false}, {"centre", centre, false},
        {"radius", radius, false},   {"angle", angle, false}, {"active", active, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base == c.other, c.equal) << c.what;
    // NaN never equals itself under plain float comparison, so this passes only if equality treats
    // two NaNs as the same.
    EXPECT_TRUE(nanA == nanB);
}

TEST(JoystickInput, TouchInRadiusIsStrictlyInside) {
    JoystickInput input;
    input.positionInRect = {10, 10};
    input.radius = 5;
    struct Case {
        Vector2 point;
        bool inside;
    };
    // Around centre (10, 10) with radius 5 the distances are 0, 4, 5 and 6; the point exactly on
    // the rim counts as outside.
    const std::vector<Case> cases = {
        {{10, 10}, true}, {{14, 10}, true}, {{15, 10}, false}, {{10, 16}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(input.IsTouchInRadius(c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST(JoystickInput, TextNamesEveryMember) {
    const JoystickInput input{{0.5f, -1}, {3, 4}, 2, 90, true};
    EXPECT_EQ(ValueText(input),
              "(joystick (0.5, -1), positionInRect (3, 4), radius 2, orientationAngle 90, active True)");
}

}  // namespace
