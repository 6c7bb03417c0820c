/*
 * Checks where a rig puts its camera object: at the target's position plus an offset turned about
 * the vertical axis, facing the target, with optional easing and an extra shift along the view.
 * Changes to the rig or the target show on the camera only after Step(), so the tests change
 * something, run frames, then compare positions and directions. Without damping the rig arrives
 * within one frame, which is why single steps are enough outside the damping test.
 */
#include "engine/rig/CameraRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

// Leaves room for single precision rounding in the turned offsets and normalised directions.
constexpr float kTolerance = 1e-3f;

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// A target point and a camera object with a rig that follows it.
class CameraRigTest : public testing_support::EngineTest {
  protected:
    CameraRigTest() {
        target = GameObject::Create("CameraTarget")->transform();
        // Away from the origin, so a rig that left out the target's position would fail.
        target->setPosition({3, 0, -2});
        camera = GameObject::Create("Camera")->transform();
        rig = camera->gameObject()->AddComponent<CameraRig>();
        rig->setTarget(target);
    }

    Transform* target;
    Transform* camera;
    CameraRig* rig;
};

}  // namespace

TEST_F(CameraRigTest, DefaultOffsetLooksDownAboutFiftyFiveDegreesFromAboutTwentyTwoUnits) {
    Step();
    const Vector3 toCamera = camera->position() - target->position();
    EXPECT_NEAR(glm::length(toCamera), 22, 0.1f);
    // Height against ground distance gives the camera's elevation as seen from the target, which
    // is also how steeply the camera looks down at it.
    const float downAngle = std::atan2(toCamera.y, std::hypot(toCamera.x, toCamera.z)) * math::kRad2Deg;
    EXPECT_NEAR(downAngle, 55, 0.5f);
}

TEST_F(CameraRigTest, PlacesItsObjectAtTheTurnedOffsetAndLooksAtTheTarget) {
    struct Case {
        float angle;
        Vector3 offset;
        // The offset after the turn, relative to the target. At 90 degrees -Z turns to -X, so (0,
        // 10, -10) becomes (-10, 10, 0). 450 is a full turn plus 90, where +X turns to -Z and (2,
        // 5, 0) becomes (0, 5, -2).
        Vector3 expectedFromTarget;
    };
    // Left-handed, +Y up: a positive yaw turns +Z toward +X.
    const std::vector<Case> cases = {
        {0, {0, 10, -10}, {0, 10, -10}},  {90, {0, 10, -10}, {-10, 10, 0}}, {180, {0, 10, -10}, {0, 10, 10}},
        {-90, {0, 10, -10}, {10, 10, 0}}, {450, {2, 5, 0}, {0, 5, -2}},
    };
    for (const Case& c : cases) {
        rig->setHorizontalAngle(c.angle);
        rig->setOffset(c.offset);
        Step();
        ExpectNear(camera->position(), target->position() + c.expectedFromTarget, "position");
        const Vector3 toTarget = glm::normalize(target->position() - camera->position());
        ExpectNear(camera->forward(), toTarget, "looks at the target");
        // Turned about world up only: no roll, so the camera's right stays level.
        EXPECT_NEAR(camera->right().y, 0, kTolerance) << c.angle;
    }
}

TEST_F(CameraRigTest, FollowsTheTargetEveryFrame) {
    Step();
    const Vector3 before = camera->position();
    target->setPosition(target->position() + Vector3{5, 0, 1});
    Step();
    ExpectNear(camera->position(), before + Vector3{5, 0, 1}, "moved with the target");
}

TEST_F(CameraRigTest, DampingEasesTowardTheOrbitPointAndConverges) {
    rig->setDamping(0.25f);
    Step();
    const Vector3 start = camera->position();
    target->setPosition(target->position() + Vector3{10, 0, 0});
    // Read after the target has moved, so this is the place the camera is heading for, not the one
    // it has reached.
    const Vector3 goal = rig->OrbitPoint();
    const float dt = 1.0f / 60.0f;
    Step(1, dt);
    // One frame closes 1 - exp(-dt / damping) of the gap, no more.
    const float fraction = 1 - std::exp(-dt / 0.25f);
    ExpectNear(camera->position(), start + (goal - start) * fraction, "one damped frame");
    float previousGap = glm::length(goal - camera->position());
    // The gap has to shrink in each frame, so the camera may neither stall nor swing past the
    // goal.
    for (int i = 0; i < 30; ++i) {
        Step(1, dt);
        const float gap = glm::length(goal - camera->position());
        EXPECT_LT(gap, previousGap) << "frame " << i;
        previousGap = gap;
    }
    // Makes 211 frames since the move, about 3.5 seconds or 14 damping times, which leaves less
    // than a millionth of the gap.
    Step(180, dt);
    ExpectNear(camera->position(), goal, "converged");
}

TEST_F(CameraRigTest, CameraOffsetMovesAlongTheViewWithoutTurningIt) {
    Step();
    const Vector3 onOrbit = camera->position();
    const Vector3 view = camera->forward();
    // The shift is measured along the camera's own axes, so z = 4 moves it four units forward
    // along its view.
    rig->setCameraOffset({0, 0, 4});
    Step();
    ExpectNear(camera->position(), onOrbit + view * 4.0f, "dollied toward the target");
    ExpectNear(camera->forward(), view, "same view direction");
}

TEST_F(CameraRigTest, WithoutATargetTheObjectStaysWhereItIs) {
    rig->setTarget(nullptr);
    camera->SetPositionAndRotation({1, 2, 3}, math::Euler(10, 20, 0));
    const Quaternion turned = camera->rotation();
    Step(3);
    ExpectNear(camera->position(), {1, 2, 3}, "position kept");
    EXPECT_NEAR(math::Angle(camera->rotation(), turned), 0, 0.01f);

    // A destroyed target reads as none.
    rig->setTarget(target);
    Step();
    const Vector3 placed = camera->position();
    Destroy(target->gameObject());
    // The object goes at the end of the first frame, so the second one runs the rig without a
    // target.
    Step(2);
    EXPECT_EQ(rig->target(), nullptr);
    ExpectNear(camera->position(), placed, "stays after the target went");
}
