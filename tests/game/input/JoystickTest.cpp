/*
 * Runs the on-screen joystick from fed mouse input to the shared record and on to its drawing. A
 * gesture component on the touch area turns presses and drags into a deflection and writes it to
 * the JoystickData asset; the drawing component reads that same asset and places its handle and
 * background from it. The tests look at the record after each frame, and sometimes overwrite it to
 * set up a case. Configuration goes in before the press it should affect, since a press is worked
 * out in its own frame.
 */
#include "game/input/JoystickGestureDetection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/input/SingleAxisGestureDetection.h"
#include "game/input/TwoAxisGestureDetection.h"
#include "game/input/UIJoystick.h"
#include "tests/game/support/AvatarTestSupport.h"

using namespace engine;
using game::JoystickData;
using game::JoystickInput;

namespace {

constexpr float kRadius = 100;
constexpr float kTolerance = 1e-4f;

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

// A full-screen touch area on a canvas scaled from 1080 x 1920 onto the 540 x 960 screen (one
// local unit is half a pixel), with the event system enabled first so that each frame's pointer
// events reach the area before its own update eases the stick. The stick starts centred at the
// area's middle with radius 100 and no half-plane limit.
class JoystickTest : public avatar_test::AvatarTest {
  protected:
    JoystickTest() {
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        area = GameObject::Create("JoystickArea", canvas->transform());
        RectTransform* rect = RectTransform::Require(*area);
        rect->setSizeDelta({1080, 1920});
        area->AddComponent<Image>();
        joystick = game::CreateAsset<JoystickData>("Joystick");
        JoystickInput start;
        start.radius = kRadius;
        start.orientationAngle = -1;
        joystick->SetValue(start);
    }

    template <class Stick>
    Stick* MakeStick() {
        // Keeps the new component and its record assignment inside one build scope; a caller sets
        // the remaining options on the returned stick before its first Step.
        Engine::BuildScope scope;
        Stick* stick = area->AddComponent<Stick>();
        stick->joystickData = joystick;
        return stick;
    }

    // Local (0, 0) is the middle of the screen, and local (100, 0), one radius to the right, is
    // pixel (320, 480).
    static Vector2 ToScreen(Vector2 local) { return Vector2{270, 480} + local * 0.5f; }

    // Steps one frame with the button down, so a record read straight afterwards shows the result
    // of the press frame.
    void Press(Vector2 local) {
        Input::Feed::MouseMove(ToScreen(local));
        Input::Feed::MouseButton(0, true);
        Step();
    }
    void DragTo(Vector2 local) {
        Input::Feed::MouseMove(ToScreen(local));
        Step();
    }
    void Release() {
        Input::Feed::MouseButton(0, false);
        Step();
    }

    // Returns a copy. Changing it does nothing to the stick until it is handed back through
    // SetValue.
    JoystickInput Record() const { return joystick->Value(); }

    GameObject* area;
    std::shared_ptr<JoystickData> joystick;
};

}  // namespace

TEST_F(JoystickTest, APressSetsTheDeflectionFromTheCentreOverTheRadiusAtMostOne) {
    struct Case {
        Vector2 press;
        Vector2 stick;
    };
    // A press at (-150, 150) is 1.5 radii out on both axes, a length of about 2.12; cut to length
    // 1 it keeps its direction and becomes (-0.707, 0.707).
    const float diagonal = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {{50, 0}, {0.5f, 0}},
        {{0, -80}, {0, -0.8f}},
        {{200, 0}, {1, 0}},  // twice the radius: length 1, not 2
        {{-150, 150}, {-diagonal, diagonal}},
        {{0, 0}, {0, 0}},
    };
    auto* stick = MakeStick<game::TwoAxisGestureDetection>();
    stick->autoReset = true;
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press " << c.press.x << "," << c.press.y);
        Press(c.press);
        const JoystickInput held = Record();
        EXPECT_TRUE(held.active);
        ExpectNear(held.joystick, c.stick, "deflection");
        ExpectNear(held.positionInRect, {0, 0}, "centre kept");
        EXPECT_FLOAT_EQ(held.radius, kRadius);
        Release();
        EXPECT_FALSE(Record().active);
        // The held flag is checked right after the release frame, while the reset of the
        // deflection is given one more frame.
        Step();
        ExpectNear(Record().joystick, {0, 0}, "a release resets the stick");
    }
}

TEST_F(JoystickTest, DraggingFollowsTheFingerAndWithoutAutoResetReleaseKeepsTheDeflection) {
    auto* stick = MakeStick<game::TwoAxisGestureDetection>();
    stick->autoReset = false;
    Step();
    Press({20, 0});
    DragTo({60, -60});
    ExpectNear(Record().joystick, {0.6f, -0.6f}, "dragged");
    // Four radii up, so the raw deflection of 4 is cut to 1.
    DragTo({0, 400});
    ExpectNear(Record().joystick, {0, 1}, "clamped while dragging");
    Release();
    Step(3);
    EXPECT_FALSE(Record().active);
    ExpectNear(Record().joystick, {0, 1}, "kept after the release");
}

TEST_F(JoystickTest, DampingClosesOneMinusDampingOfTheGapEachFrame) {
    struct Case {
        float damping;
        // With damping 0.9 and a target of 1, the stick covers a tenth of what is left per frame:
        // 0.1, then 0.1 + 0.09 = 0.19, then 0.19 + 0.081 = 0.271.
        std::vector<float> stickX;  // after the press frame and the frames after it
    };
    const std::vector<Case> cases = {
        {0, {1, 1, 1}},
        {0.9f, {0.1f, 0.19f, 0.271f}},
        {0.5f, {0.5f, 0.75f, 0.875f}},
        // Out of range: clamped to "jump" and "never move".
        {-2, {1, 1, 1}},
        {1.5f, {0, 0, 0}},
    };
    auto* stick = MakeStick<game::TwoAxisGestureDetection>();
    stick->autoReset = true;
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "damping " << c.damping);
        stick->damping = c.damping;
        Press({100, 0});
        for (size_t i = 0; i < c.stickX.size(); ++i) {
            EXPECT_NEAR(Record().joystick.x, c.stickX[i], kTolerance) << "frame " << i;
            // The finger stays still here, so any further movement comes from the stick's own
            // easing and not from a new drag.
            Step();
        }
        // Without damping the reset jumps straight to zero. Left at 0.9 it would close a tenth of
        // the gap per frame, and the next case would start from a stick that is still deflected.
        stick->damping = 0;
        Release();
        Step();
    }
}

TEST_F(JoystickTest, AFloatingStickRecentresOnAPressOutsideItAndKeepsItsCentreInside) {
    auto* stick = MakeStick<game::TwoAxisGestureDetection>();
    stick->floating = true;
    stick->autoReset = true;
    Step();
    // About 361 units from the centre, well outside the radius of 100, so the centre moves to the
    // finger and the offset becomes zero.
    Press({300, -200});
    ExpectNear(Record().positionInRect, {300, -200}, "recentred at the press");
    ExpectNear(Record().joystick, {0, 0}, "starts at zero");
    DragTo({350, -200});
    ExpectNear(Record().joystick, {0.5f, 0}, "measured from the new centre");
    Release();
    Step();
    // The centre is still (300, -200) after the release, so this press is 30 units from it and
    // inside the circle: 30 / 100 gives 0.3.
    Press({330, -200});
    ExpectNear(Record().positionInRect, {300, -200}, "a press inside keeps the centre");
    ExpectNear(Record().joystick, {0.3f, 0}, "inside press");
}

TEST_F(JoystickTest, ADynamicStickDragsItsCentreSoTheFingerStaysOnTheRim) {
    auto* stick = MakeStick<game::TwoAxisGestureDetection>();
    stick->dynamic = true;
    Step();
    Press({0, 0});
    // The finger is 250 from the centre, 150 beyond the rim, so the centre follows by 150.
    DragTo({250, 0});
    ExpectNear(Record().positionInRect, {150, 0}, "centre dragged along");
    ExpectNear(Record().joystick, {1, 0}, "full deflection");
    // The finger is now 400 away from the centre at (150, 0). The check asks for the distance left
    // after the drag and not for one particular centre.
    DragTo({150, 400});
    const JoystickInput r = Record();
    EXPECT_NEAR(glm::length(Vector2{150, 400} - r.positionInRect), kRadius, 1e-3f) << "finger on the rim";
    // Inside the rim the centre stays.
    const Vector2 centre = r.positionInRect;
    DragTo(centre + Vector2{30, 0});
    ExpectNear(Record().positionInRect, centre, "no drag inside the rim");
    ExpectNear(Record().joystick, {0.3f, 0}, "inside the rim");
}

TEST_F(JoystickTest, TheOrientationClosesOneHalfPlaneUnlessItIsNegative) {
    struct Case {
        float orientation;
        Vector2 press;
        Vector2 stick;
    };
    // Angle 0: the axis is +X and the open side is n = (0, -1): up is cut to its part along X.
    const std::vector<Case> cases = {
        {0, {0, 80}, {0, 0}},
        {0, {0, -80}, {0, -0.8f}},
        {0, {60, 60}, {0.6f, 0}},
        {0, {60, -60}, {0.6f, -0.6f}},
        {-1, {0, 80}, {0, 0.8f}},
        {-1, {-60, 60}, {-0.6f, 0.6f}},
        // Angle 90: the axis is +Y, the open side +X.
        {90, {-80, 0}, {0, 0}},
        {90, {80, 0}, {0.8f, 0}},
    };
    auto* stick = MakeStick<game::TwoAxisGestureDetection>();
    stick->autoReset = true;
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "angle " << c.orientation << " press " << c.press.x << "," << c.press.y);
        // Starts from the current record so that the angle changes while the radius and centre
        // stay as they were. It is set before the press because the press already applies the
        // limit.
        JoystickInput record = Record();
        record.orientationAngle = c.orientation;
        joystick->SetValue(record);
        Press(c.press);
        ExpectNear(Record().joystick, c.stick, "limited");
        Release();
        Step();
    }
}

TEST_F(JoystickTest, UseDeltaFollowsTheFingersMovementRatherThanItsOffset) {
    auto* stick = MakeStick<game::TwoAxisGestureDetection>();
    stick->useDelta = true;
    Step();
    // Measured as an offset this would be full deflection; in delta mode the press is merely the
    // starting point for later movement.
    Press({300, 300});
    ExpectNear(Record().joystick, {0, 0}, "a press far from the centre starts at zero");
    DragTo({340, 300});
    ExpectNear(Record().joystick, {0.4f, 0}, "moved 40 of radius 100");
    DragTo({340, 250});
    ExpectNear(Record().joystick, {0.4f, -0.5f}, "added up");
    // The movement since the press totals (200, -50), which is (2, -0.5) in radii and is then
    // scaled to length 1, about (0.97, -0.24).
    DragTo({500, 250});
    ExpectNear(Record().joystick, glm::normalize(Vector2{2.0f, -0.5f}), "clamped");
}

TEST_F(JoystickTest, ADragIsIgnoredUnlessTheStickIsHeld) {
    auto* stick = MakeStick<game::TwoAxisGestureDetection>();
    Step();
    Press({50, 0});
    ASSERT_TRUE(Record().active);
    // Something lets the stick go while the finger stays down.
    JoystickInput record = Record();
    record.active = false;
    joystick->SetValue(record);
    DragTo({0, 90});
    ExpectNear(Record().joystick, {0.5f, 0}, "not moved");
    // The target is checked besides the record, because a target that had moved would pull the
    // stick along in later frames.
    ExpectNear(stick->targetJoyStickValue(), {0.5f, 0}, "target kept");
}

TEST_F(JoystickTest, TheOneAxisStickMovesOnlyAlongItsAxisWithoutAHalfPlaneLimit) {
    struct Case {
        float orientation;
        Vector2 press;
        Vector2 stick;
    };
    const float diagonal = std::sqrt(0.5f);
    // The offset is projected onto the axis, divided by the radius and limited to the range -1 to
    // 1. At 45 degrees the axis is (0.707, 0.707): a press at (100, 0) projects to 70.7, so 0.707
    // along the axis gives (0.5, 0.5), while (200, 200) projects to 283 and is cut to 1.
    const std::vector<Case> cases = {
        {0, {50, 80}, {0.5f, 0}},     {0, {-300, 10}, {-1, 0}},
        {90, {50, 80}, {0, 0.8f}},    {90, {50, -80}, {0, -0.8f}},  // no half-plane limit
        {45, {100, 0}, {0.5f, 0.5f}}, {45, {200, 200}, {diagonal, diagonal}},
    };
    auto* stick = MakeStick<game::SingleAxisGestureDetection>();
    stick->autoReset = true;
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "angle " << c.orientation << " press " << c.press.x << "," << c.press.y);
        JoystickInput record = Record();
        record.orientationAngle = c.orientation;
        joystick->SetValue(record);
        Press(c.press);
        ExpectNear(Record().joystick, c.stick, "along the axis");
        Release();
        Step();
    }
    // With useDelta the movement is projected onto the axis.
    stick->useDelta = true;
    JoystickInput record = Record();
    record.orientationAngle = 0;
    joystick->SetValue(record);
    Press({0, 0});
    // Of the movement (30, 70) the X axis at angle 0 keeps 30, so the upward part is lost.
    DragTo({30, 70});
    ExpectNear(Record().joystick, {0.3f, 0}, "movement along the axis");
    // The last two arguments are both zero, so the radius is too; the result must be zero and not
    // a division by it.
    ExpectNear(game::SingleAxisGestureDetection::ComputeAxis({10, 10}, {0, 0}, 0, 0), {0, 0}, "no radius");
}

TEST_F(JoystickTest, ARecordWithoutARadiusGivesNoDeflection) {
    JoystickInput record = Record();
    // An offset of 50 over a radius of 0 would be infinite. The press must still count as held,
    // with the stick at rest.
    record.radius = 0;
    joystick->SetValue(record);
    MakeStick<game::TwoAxisGestureDetection>();
    Step();
    Press({50, 50});
    EXPECT_TRUE(Record().active);
    ExpectNear(Record().joystick, {0, 0}, "no infinite stick");
}

// The drawing on the touch area, reading the same record.
class UIJoystickTest : public JoystickTest {
  protected:
    UIJoystickTest() {
        drawing = GameObject::Create("Joystick", area->transform());
        RectTransform* own = RectTransform::Require(*drawing);
        // Differs from the record's starting centre of (0, 0), so a test can tell which of the two
        // places won.
        own->setAnchoredPosition({-200, -500});
        background = RectTransform::Require(*GameObject::Create("Background", drawing->transform()));
        handle = RectTransform::Require(*GameObject::Create("Handle", drawing->transform()));
    }

    game::UIJoystick* MakeDrawing(bool autoHide = false) {
        // The fields are filled in before the scope ends. Tests read the record, the sizes and the
        // hidden state straight after this call without a Step, and those results depend on these
        // fields.
        Engine::BuildScope scope;
        auto* ui = drawing->AddComponent<game::UIJoystick>();
        ui->joystickData = joystick;
        ui->handle = handle;
        ui->background = background;
        ui->autoHide = autoHide;
        return ui;
    }

    GameObject* drawing;
    RectTransform* background;
    RectTransform* handle;
};

TEST_F(UIJoystickTest, AtCreationTheStickIsCentredWhereTheDrawingSits) {
    MakeDrawing();
    ExpectNear(Record().positionInRect, {-200, -500}, "centre from the drawing's place");
    EXPECT_FLOAT_EQ(Record().radius, kRadius) << "the rest of the record kept";
    ExpectNear(background->sizeDelta(), {200, 200}, "base of two radii");
    ExpectNear(handle->sizeDelta(), {150, 150}, "handle of 1.5 radii");
}

TEST_F(UIJoystickTest, DrawsEveryChangeOfTheRecord) {
    auto* ui = MakeDrawing();
    ui->handlePosition = 0.8f;
    JoystickInput record = Record();
    record.joystick = {0.5f, -1};
    record.positionInRect = {10, 20};
    record.radius = 60;
    record.orientationAngle = 30;
    // No Step follows, so the checks below hold only if the drawing updates within the SetValue
    // call itself.
    joystick->SetValue(record);
    ExpectNear(drawing->GetComponent<RectTransform>()->anchoredPosition(), {10, 20}, "placed at the centre");
    const Vector3 knob = handle->transform()->localPosition();
    // The knob sits at handlePosition times deflection times radius: 0.8 * 0.5 * 60 = 24 across
    // and 0.8 * -1 * 60 = -48 down.
    EXPECT_NEAR(knob.x, 0.8f * 0.5f * 60, kTolerance);
    EXPECT_NEAR(knob.y, 0.8f * -1 * 60, kTolerance);
    ExpectNear(background->sizeDelta(), {120, 120}, "base");
    ExpectNear(handle->sizeDelta(), {90, 90}, "handle");
    EXPECT_NEAR(math::Angle(background->transform()->localRotation(), math::Euler(0, 0, 30)), 0, 0.01f);

    // Disabled, it stops drawing.
    ui->setEnabled(false);
    record.positionInRect = {99, 99};
    joystick->SetValue(record);
    ExpectNear(drawing->GetComponent<RectTransform>()->anchoredPosition(), {10, 20}, "not redrawn");
}

TEST_F(UIJoystickTest, AutoHideShowsTheStickOnlyWhileItIsHeld) {
    MakeDrawing(/*autoHide=*/true);
    // Nothing holds the stick yet, so both parts are hidden from creation, before any frame has
    // run.
    EXPECT_FALSE(handle->gameObject()->activeSelf());
    EXPECT_FALSE(background->gameObject()->activeSelf());
    auto* stick = MakeStick<game::TwoAxisGestureDetection>();
    // Creating the drawing moved the centre to (-200, -500). The press at (100, 100) is far
    // outside that circle, so a floating stick recentres there and the drawing must follow in the
    // same frame.
    stick->floating = true;
    Step();
    Press({100, 100});
    EXPECT_TRUE(handle->gameObject()->activeSelf());
    EXPECT_TRUE(background->gameObject()->activeSelf());
    ExpectNear(drawing->GetComponent<RectTransform>()->anchoredPosition(), {100, 100},
               "drawn at the new centre");
    Release();
    EXPECT_FALSE(handle->gameObject()->activeSelf());
}
