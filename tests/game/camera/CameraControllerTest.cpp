#include "game/camera/CameraController.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/support/AvatarTestSupport.h"

using namespace engine;
using avatar_test::ExpectNear;
using game::CameraController;

namespace {

constexpr float kWidth = 540;
constexpr float kHeight = 960;
const Vector2 kCentre{kWidth / 2, kHeight / 2};

// The camera target point at the origin, unturned (right +X, forward +Z), and the controller
// that pans it. Frames hold one physics step each unless a test says otherwise.
class CameraControllerTest : public avatar_test::AvatarTest {
  protected:
    CameraControllerTest() {
        point = GameObject::Create("CameraTargetPoint")->transform();
        controller = GameObject::Create("CameraController")->AddComponent<CameraController>();
        controller->cameraTargetPoint = point->gameObject();
        controller->heightFactor = 1;
    }

    // The heading one drag step of `d` (fractions of the screen) gives from `from`, by the rule:
    // against the finger, x scaled by the screen's width over height.
    Vector3 HeadingAfter(Vector2 d, Vector3 from = {0, 0, 0}) const {
        const float a = kHeight / kWidth;
        const float s = controller->mouseMoveSensitivity;
        const float t = Time::fixedDeltaTime();
        return from - (Vector3{1, 0, 0} * (s / a) * d.x * t * 10.0f +
                       Vector3{0, 0, 1} * s * controller->heightFactor * d.y * t * 10.0f);
    }

    // One finger pressed at `from`, dragged by `d` (fractions of the screen) in one frame.
    void Drag(int finger, Vector2 from, Vector2 d) {
        Input::Feed::TouchDown(finger, from);
        PhysicsFrame();
        Input::Feed::TouchMove(finger, from + d * Vector2{kWidth, kHeight});
        PhysicsFrame();
    }

    Transform* point;
    CameraController* controller;
};

}  // namespace

TEST_F(CameraControllerTest, AOneFingerDragMovesTheTargetAgainstTheFingerAndCountsAsADrag) {
    struct Case {
        Vector2 d;
    };
    const std::vector<Case> cases = {{{0.1f, 0}}, {{-0.1f, 0}}, {{0, 0.1f}}, {{0, -0.05f}}, {{0.05f, 0.1f}}};
    int finger = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << c.d.x << "," << c.d.y);
        const Vector3 start = point->position();
        Drag(finger, kCentre, c.d);
        EXPECT_EQ(controller->activeTouchId, finger);
        EXPECT_TRUE(controller->hasMoveDuringClick);
        EXPECT_NEAR(controller->inputPositionDifference.x, c.d.x, 1e-5f);
        EXPECT_NEAR(controller->inputPositionDifference.y, c.d.y, 1e-5f);
        // The point was at `start` when the drag step headed it; it has glided 30 % there since.
        const Vector3 heading = HeadingAfter(c.d, start);
        ExpectNear(controller->targetPos_cameraTargetPoint, heading, 1e-4f, "heading");
        ExpectNear(point->position(), start + (heading - start) * 0.3f, 1e-4f, "one glide step");
        // Held still, the point glides onto the heading.
        PhysicsFrame(60);
        ExpectNear(point->position(), heading, 1e-3f, "arrived");
        Input::Feed::TouchUp(finger, kCentre);
        PhysicsFrame();
        EXPECT_EQ(controller->activeTouchId, -1);
        EXPECT_TRUE(controller->hasMoveDuringClick) << "kept after the release for the crowd to read";
        PhysicsFrame();
        ++finger;
    }
}

TEST_F(CameraControllerTest, ATapWithoutMovementIsNoDragAndLeavesTheViewAlone) {
    Drag(1, kCentre, {0.1f, 0});
    Input::Feed::TouchUp(1, kCentre);
    PhysicsFrame(30);
    const Vector3 before = point->position();
    ASSERT_TRUE(controller->hasMoveDuringClick);

    // The next press starts clean.
    Input::Feed::TouchDown(2, kCentre);
    PhysicsFrame();
    EXPECT_FALSE(controller->hasMoveDuringClick);
    Input::Feed::TouchUp(2, kCentre);
    PhysicsFrame();
    EXPECT_FALSE(controller->hasMoveDuringClick);
    PhysicsFrame(10);
    ExpectNear(point->position(), before, 1e-5f, "not moved");
}

TEST_F(CameraControllerTest, ADiagonalOfEqualOppositePartsPansButIsNoDrag) {
    Drag(1, kCentre, {0.05f, -0.05f});
    EXPECT_FALSE(controller->hasMoveDuringClick);
    ExpectNear(controller->targetPos_cameraTargetPoint, HeadingAfter({0.05f, -0.05f}), 1e-4f, "still panned");
    // Just above the threshold it is a drag.
    Input::Feed::TouchMove(
        1, kCentre + Vector2{0.05f * kWidth, -0.05f * kHeight} + Vector2{0.0015f * kWidth, 0});
    PhysicsFrame();
    EXPECT_TRUE(controller->hasMoveDuringClick);
}

TEST_F(CameraControllerTest, ASecondFingerFreezesTheGlideUntilItIsLifted) {
    Drag(1, kCentre, {0.2f, 0});
    const Vector3 frozenAt = point->position();
    ASSERT_LT(frozenAt.x, 0);
    Input::Feed::TouchDown(2, kCentre + Vector2{100, 100});
    PhysicsFrame();
    ExpectNear(point->position(), frozenAt, 1e-6f, "frozen at the second finger's press");
    // Moving the driving finger while both are down only follows it; it does not pan.
    Input::Feed::TouchMove(1, kCentre + Vector2{0.3f * kWidth, 0});
    PhysicsFrame(10);
    ExpectNear(point->position(), frozenAt, 1e-6f, "still frozen");
    EXPECT_NEAR(controller->lastInputPosition.x, 0.8f, 1e-5f);
    const Vector3 heading = controller->targetPos_cameraTargetPoint;

    Input::Feed::TouchUp(2, kCentre + Vector2{100, 100});
    PhysicsFrame(2);
    EXPECT_LT(point->position().x, frozenAt.x) << "gliding again";
    PhysicsFrame(60);
    ExpectNear(point->position(), heading, 1e-3f, "toward the heading of before");
}

TEST_F(CameraControllerTest, TwoFingersWithoutTheDrivingOneDropIt) {
    Input::Feed::TouchDown(1, kCentre);
    PhysicsFrame();
    Input::Feed::TouchUp(1, kCentre);
    Input::Feed::TouchDown(2, kCentre);
    Input::Feed::TouchDown(3, kCentre);
    PhysicsFrame(2);
    EXPECT_EQ(controller->activeTouchId, -1);
}

TEST_F(CameraControllerTest, TheSquareLimitStopsTheTargetPoint) {
    struct Case {
        Vector2 d;
        Vector3 expected;
    };
    controller->mouseMoveSensitivity = 100000;
    const std::vector<Case> cases = {{{0.1f, 0}, {-200, 0, 0}},
                                     {{-0.1f, 0}, {200, 0, 0}},
                                     {{0, 0.1f}, {200, 0, -200}},
                                     {{0, -0.1f}, {200, 0, 200}}};
    int finger = 1;
    for (const Case& c : cases) {
        Drag(finger, kCentre, c.d);
        PhysicsFrame(120);
        ExpectNear(point->position(), c.expected, 1e-2f, "clamped");
        Input::Feed::TouchUp(finger++, kCentre);
        PhysicsFrame();
    }
    controller->squareLimit = 5;
    Drag(finger, kCentre, {0.1f, 0.1f});
    PhysicsFrame(120);
    ExpectNear(point->position(), {-5, 0, -5}, 1e-2f, "a smaller square");
}

TEST_F(CameraControllerTest, TheMouseAloneDoesNotPan) {
    // Hovering, scrolling and a right-button drag: only a press of the primary button, which the
    // platform reports as touch 0, is a finger.
    Input::Feed::MouseMove(kCentre);
    PhysicsFrame();
    Input::Feed::MouseButton(1, true);
    PhysicsFrame();
    Input::Feed::MouseMove(kCentre + Vector2{200, 150});
    Input::Feed::Scroll({0, 3});
    PhysicsFrame();
    Input::Feed::MouseButton(1, false);
    PhysicsFrame(20);
    EXPECT_EQ(controller->activeTouchId, -1);
    EXPECT_FALSE(controller->hasMoveDuringClick);
    ExpectNear(point->position(), {0, 0, 0}, 1e-6f, "not moved");
}

TEST_F(CameraControllerTest, APressInAFrameWithoutAPhysicsStepIsStillSeen) {
    // Frames of half a physics step: every other frame has none. Whichever frame the press lands
    // on, it must start a clean press.
    for (int parity = 0; parity < 2; ++parity) {
        SCOPED_TRACE(testing::Message() << "parity " << parity);
        const int finger = 10 + 2 * parity;
        Drag(finger, kCentre, {0.1f, 0});
        Input::Feed::TouchUp(finger, kCentre);
        PhysicsFrame();
        ASSERT_TRUE(controller->hasMoveDuringClick);
        const float half = Time::fixedDeltaTime() / 2;
        Step(1 + parity, half);
        Input::Feed::TouchDown(finger + 1, kCentre);
        Step(1, half);
        EXPECT_EQ(controller->activeTouchId, finger + 1);
        EXPECT_FALSE(controller->hasMoveDuringClick);
        Input::Feed::TouchUp(finger + 1, kCentre);
        Step(2, half);
        EXPECT_FALSE(controller->hasMoveDuringClick);
        EXPECT_EQ(controller->activeTouchId, -1);
    }
}

TEST_F(CameraControllerTest, BeforeAnyDragThePointStaysWhereTheScenePutIt) {
    // Placed before the scene's first frame, as a builder would.
    point->setPosition({12, 0, -7});
    PhysicsFrame(30);
    ExpectNear(point->position(), {12, 0, -7}, 1e-5f, "kept");
    EXPECT_FLOAT_EQ(controller->GetHeightWidthRatio(), kHeight / kWidth);
}

TEST_F(CameraControllerTest, FrozenTimeFreezesThePan) {
    Time::setTimeScale(0);
    Drag(1, kCentre, {0.2f, 0.1f});
    PhysicsFrame(10);
    EXPECT_FALSE(controller->hasMoveDuringClick);
    ExpectNear(point->position(), {0, 0, 0}, 1e-6f, "not moved");
    Time::setTimeScale(1);
}

TEST_F(CameraControllerTest, APressThatStartsOnTheInterfaceIsItsAndPansNothing) {
    // The joystick's touch area over the lower half of the screen, one canvas unit a pixel.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* area = GameObject::Create("JoystickArea", canvas->transform());
    RectTransform* rect = RectTransform::Require(*area);
    rect->setSizeDelta({kWidth, kHeight / 2});
    rect->setAnchoredPosition({0, -kHeight / 4});
    area->AddComponent<Image>();
    PhysicsFrame();
    // A pan first: its drag mark must not outlive it into the press on the interface.
    Drag(3, {kCentre.x, kHeight * 0.75f}, {0.1f, 0});
    Input::Feed::TouchUp(3, {kCentre.x, kHeight * 0.75f});
    PhysicsFrame(60);
    ASSERT_TRUE(controller->hasMoveDuringClick);
    const Vector3 before = point->position();

    Drag(1, {kCentre.x, kHeight * 0.25f}, {0, 0.1f});
    EXPECT_EQ(controller->activeTouchId, -1);
    EXPECT_FALSE(controller->hasMoveDuringClick) << "a steer is no drag of the board";
    PhysicsFrame(30);
    ExpectNear(point->position(), before, 1e-5f, "the board stayed");
    Input::Feed::TouchUp(1, {kCentre.x, kHeight * 0.35f});
    PhysicsFrame();

    // Above the area the board follows the finger as before.
    Drag(2, {kCentre.x, kHeight * 0.75f}, {0, 0.1f});
    EXPECT_EQ(controller->activeTouchId, 2);
    PhysicsFrame(60);
    ExpectNear(point->position(), HeadingAfter({0, 0.1f}, before), 1e-3f, "panned");
}
