#include "game/avatar/PlayerController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/ReferenceBase.h"
#include "tests/game/support/AvatarTestSupport.h"

using namespace engine;
using avatar_test::ExpectNear;
using game::JoystickData;
using game::JoystickInput;
using game::PlayerController;

namespace {

// An avatar with a floating body (no gravity, no drag) under the main camera, driven by a
// joystick value the test sets by hand.
class PlayerControllerTest : public avatar_test::AvatarTest {
  protected:
    PlayerControllerTest() {
        joystick = game::CreateAsset<JoystickData>("Joystick");
        position = game::CreateAsset<game::Vector3ScriptableData>("PlayerPosition");
        avatarTransform = game::CreateAsset<game::TransformScriptableData>("PlayerTransform");
    }

    // Builds the avatar with a camera of `yaw` degrees (none when `withCamera` is false).
    void Build(float yaw = 0, bool withCamera = true) {
        if (withCamera) camera = MakeMainCamera(yaw);
        avatar = GameObject::Create("Avatar");
        avatar->transform()->setPosition({2, 0, 3});
        avatar->AddComponent<SphereCollider>();
        body = avatar->AddComponent<Rigidbody>();
        body->setUseGravity(false);
        body->setAngularDrag(0);
        Engine::BuildScope scope;
        controller = avatar->AddComponent<PlayerController>();
        controller->joystickData = joystick;
        controller->playerPosition = position;
        controller->playerTransform = avatarTransform;
    }

    void SetStick(Vector2 stick) {
        JoystickInput input;
        input.joystick = stick;
        joystick->SetValue(input);
    }

    std::shared_ptr<JoystickData> joystick;
    std::shared_ptr<game::Vector3ScriptableData> position;
    std::shared_ptr<game::TransformScriptableData> avatarTransform;
    Camera* camera = nullptr;
    GameObject* avatar = nullptr;
    Rigidbody* body = nullptr;
    PlayerController* controller = nullptr;
};

}  // namespace

TEST_F(PlayerControllerTest, TheStickMovesTheAvatarRelativeToTheCameraHeading) {
    struct Case {
        float cameraYaw;
        Vector2 stick;
        Vector3 expectedDirection;
    };
    // Left-handed, +Y up: a camera turned 90 degrees looks along +X, its right is -Z.
    const std::vector<Case> cases = {
        {0, {1, 0}, {1, 0, 0}},
        {0, {0, 1}, {0, 0, 1}},
        {90, {1, 0}, {0, 0, -1}},
        {90, {0, 1}, {1, 0, 0}},
        {180, {0, 1}, {0, 0, -1}},
        {-90, {0, 1}, {-1, 0, 0}},
        {45, {0, 1}, {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "yaw " << c.cameraYaw << " stick " << c.stick.x << "," << c.stick.y);
        game::ResetDataTablesForTests();
        joystick = game::CreateAsset<JoystickData>("Joystick");
        Build(c.cameraYaw);
        SetStick(c.stick);
        PhysicsFrame();
        ExpectNear(controller->targetVelocity, c.expectedDirection * controller->speed, 1e-3f,
                   "target velocity");
        EXPECT_NEAR(controller->inputDirection.x, c.expectedDirection.x, 1e-4f);
        EXPECT_NEAR(controller->inputDirection.y, c.expectedDirection.z, 1e-4f);
        // The next physics step pushes the body that way, mass-independently.
        body->setMass(7);
        PhysicsFrame();
        ExpectNear(body->velocity(), c.expectedDirection * controller->speed * Time::fixedDeltaTime(), 1e-3f,
                   "velocity after one step");
        Destroy(camera->gameObject());
        Destroy(avatar);
        Step();
    }
}

TEST_F(PlayerControllerTest, NormalizedUsesOnlyTheStickDirection) {
    struct Case {
        bool normalized;
        Vector2 stick;
        float expectedSpeed;
    };
    const std::vector<Case> cases = {
        {false, {0.1f, 0}, 10},
        {true, {0.1f, 0}, 100},
        {true, {0, -1}, 100},
        {true, {0.6f, 0.8f}, 100},
        {false, {0.6f, 0.8f}, 100},
        // A resting stick has no direction: no movement, and no NaN.
        {true, {0, 0}, 0},
        {true, {0.000001f, 0}, 0},
    };
    Build();
    for (const Case& c : cases) {
        controller->normalized = c.normalized;
        SetStick(c.stick);
        PhysicsFrame();
        EXPECT_NEAR(glm::length(controller->targetVelocity), c.expectedSpeed, 1e-3f)
            << "normalized " << c.normalized << " stick " << c.stick.x << "," << c.stick.y;
        EXPECT_FALSE(std::isnan(controller->targetVelocity.x));
    }
}

TEST_F(PlayerControllerTest, AnInactiveAvatarGetsNoForceAndIsNotTurned) {
    Build();
    SetStick({1, 0});
    PhysicsFrame(2);
    ASSERT_GT(body->velocity().x, 0);

    controller->SetActive(false);
    EXPECT_FALSE(controller->Active());
    body->setVelocity({0, 0, 0});
    const Quaternion turned = math::Euler(0, 33, 0);
    body->setRotation(turned);
    PhysicsFrame(5);
    EXPECT_EQ(controller->targetVelocity, Vector3(0, 0, 0));
    EXPECT_EQ(controller->inputDirection, Vector2(0, 0));
    ExpectNear(body->velocity(), {0, 0, 0}, 1e-6f, "no force while inactive");
    EXPECT_NEAR(math::Angle(body->rotation(), turned), 0, 0.01f) << "rotation not driven";

    controller->SetActive(true);
    PhysicsFrame(2);
    EXPECT_GT(body->velocity().x, 0);
}

TEST_F(PlayerControllerTest, OnlyTargetVelocitiesAboveTheThresholdTurnTheAvatar) {
    struct Case {
        float stickX;  // times speed 100
        bool turns;
    };
    // 0.0005 x 100 = 0.05 and 0.001 x 100 = 0.1 are not above 0.1; 0.002 x 100 = 0.2 is.
    const std::vector<Case> cases = {{0.0005f, false}, {0.001f, false}, {0.002f, true}, {1, true}};
    for (const Case& c : cases) {
        game::ResetDataTablesForTests();
        joystick = game::CreateAsset<JoystickData>("Joystick");
        Build();
        SetStick({c.stickX, 0});
        PhysicsFrame(2);
        if (c.turns) {
            // Facing +X: the first turn starts from no rotation at all and lands on the heading.
            ExpectNear(avatar->transform()->forward(), {1, 0, 0}, 1e-3f, "faces the heading");
        } else {
            // Never turned: the all-zero target rotation gives the body no rotation.
            EXPECT_EQ(glm::length(controller->targetRotation), 0.0f) << c.stickX;
            ExpectNear(avatar->transform()->forward(), {0, 0, 1}, 1e-5f, "unturned");
        }
        Destroy(camera->gameObject());
        Destroy(avatar);
        Step();
    }
}

TEST_F(PlayerControllerTest, TurnsCloseTenTimesTheFrameTimeOfTheRemainingAngle) {
    Build();
    SetStick({1, 0});
    PhysicsFrame(2);
    ASSERT_NEAR(math::Angle(controller->targetRotation, math::LookRotation({1, 0, 0})), 0, 0.05f);
    // A quarter turn to +Z: one frame of 0.02 s closes 20 % of it.
    SetStick({0, 1});
    PhysicsFrame();
    EXPECT_NEAR(math::Angle(controller->targetRotation, math::LookRotation({1, 0, 0})), 18, 0.1f);
    PhysicsFrame();
    EXPECT_NEAR(math::Angle(controller->targetRotation, math::LookRotation({0, 0, 1})), 72 * 0.8f, 0.1f);
    // The body takes the (normalised) target rotation at the next physics step.
    PhysicsFrame();
    EXPECT_NEAR(glm::length(body->rotation()), 1, 1e-4f);
    PhysicsFrame(200);
    ExpectNear(avatar->transform()->forward(), {0, 0, 1}, 1e-3f, "turned all the way");
}

TEST_F(PlayerControllerTest, SharesTheAvatarAndItsPositionAndDrivesTheAnimatorSpeed) {
    Build();
    PhysicsFrame();
    ASSERT_TRUE(avatarTransform->Value());
    EXPECT_EQ(avatarTransform->Value().get(), avatar->transform());
    ExpectNear(position->Value(), {2, 0, 3}, 1e-5f, "position at rest");

    controller->animationVelocityFactor = 0.5f;
    SetStick({0, 1});
    PhysicsFrame(10);
    ExpectNear(position->Value(), avatar->transform()->position(), 1e-5f, "position follows");
    EXPECT_GT(position->Value().z, 3);
    EXPECT_NEAR(controller->animatorVelocity(), glm::length(body->velocity()) * 0.5f, 1e-4f);
    EXPECT_GT(controller->animatorVelocity(), 0);
}

TEST_F(PlayerControllerTest, ACameraEnabledAfterTheAvatarIsStillFollowed) {
    Build(0, /*withCamera=*/false);
    SetStick({0, 1});
    PhysicsFrame();
    // Without a camera the stick is read as world axes.
    ExpectNear(controller->targetVelocity, {0, 0, 100}, 1e-3f, "no camera");
    camera = MakeMainCamera(90);
    PhysicsFrame();
    ExpectNear(controller->targetVelocity, {100, 0, 0}, 1e-3f, "the late camera's heading");
}

TEST_F(PlayerControllerTest, AHeldFullStickSettlesAtThePaceTheAccelerationIsWorkedOutFor) {
    struct Case {
        float pace;  // units per second
        float drag;  // 1/s
    };
    const std::vector<Case> cases = {{7, 12}, {7, 4}, {3.5f, 10}, {12, 1.5f}};
    Build();
    SetStick({0, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pace " << c.pace << " drag " << c.drag);
        body->setVelocity({0, 0, 0});
        body->setDrag(c.drag);
        controller->speed = PlayerController::AccelerationForPace(c.pace, c.drag, Time::fixedDeltaTime());
        // Long enough for the slowest case to come within a thousandth of its steady speed.
        PhysicsFrame(600);
        EXPECT_NEAR(body->velocity().z, c.pace, c.pace * 1e-3f);
        // And it covers that much ground: one second of steps.
        const float from = avatar->transform()->position().z;
        const int steps = static_cast<int>(std::lround(1 / Time::fixedDeltaTime()));
        PhysicsFrame(steps);
        EXPECT_NEAR(avatar->transform()->position().z - from, c.pace * steps * Time::fixedDeltaTime(),
                    c.pace * 2e-3f);
    }
}

TEST_F(PlayerControllerTest, PushingTowardAnEdgeForLongKeepsTheAvatarOnTheField) {
    // The avatar starts at (2, 0, 3) in a field from (-3, -1) to (5, 4) on x and z.
    const Vector2 fieldMin{-3, -1};
    const Vector2 fieldMax{5, 4};
    struct Case {
        Vector2 stick;
        Vector3 expectedEnd;
    };
    const std::vector<Case> cases = {
        {{1, 0}, {5, 0, 3}},
        {{-1, 0}, {-3, 0, 3}},
        {{0, 1}, {2, 0, 4}},
        {{0, -1}, {2, 0, -1}},
        // A slanted push slides along the edge it meets into the corner.
        {{0.8f, 0.6f}, {5, 0, 4}},
        {{-0.6f, -0.8f}, {-3, 0, -1}},
    };
    Build();
    body->setDrag(12);
    controller->speed = PlayerController::AccelerationForPace(7, 12, Time::fixedDeltaTime());
    controller->fieldMin = fieldMin;
    controller->fieldMax = fieldMax;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << "," << c.stick.y);
        // The stick is read in the frame and pushes from the next physics step on: read it first.
        SetStick(c.stick);
        PhysicsFrame();
        body->setPosition({2, 0, 3});
        body->setVelocity({0, 0, 0});
        for (int frame = 0; frame < 300; ++frame) {
            PhysicsFrame();
            const Vector3 at = avatar->transform()->position();
            ASSERT_GE(at.x, fieldMin.x) << "frame " << frame;
            ASSERT_LE(at.x, fieldMax.x) << "frame " << frame;
            ASSERT_GE(at.z, fieldMin.y) << "frame " << frame;
            ASSERT_LE(at.z, fieldMax.y) << "frame " << frame;
            ExpectNear(position->Value(), at, 1e-5f, "the shared position is the held one");
        }
        ExpectNear(avatar->transform()->position(), c.expectedEnd, 1e-3f, "against the edge");
        // Standing against the edge, not pushing through it and being put back.
        ExpectNear(body->velocity(), {0, 0, 0}, 1e-3f, "still at the edge");
    }
    // Let go: the avatar stays where it stopped, and walks back in when pushed the other way.
    SetStick({0, 0});
    PhysicsFrame(30);
    ExpectNear(avatar->transform()->position(), cases.back().expectedEnd, 1e-3f, "rests at the edge");
    SetStick({1, 1});
    PhysicsFrame(10);
    EXPECT_GT(avatar->transform()->position().x, fieldMin.x + 0.1f);
    EXPECT_GT(avatar->transform()->position().z, fieldMin.y + 0.1f);
}

TEST_F(PlayerControllerTest, AnAvatarPlacedOffTheFieldIsBroughtOntoItsEdgeAtTheNextStep) {
    Build();
    controller->fieldMin = {-3, -1};
    controller->fieldMax = {5, 4};
    // Moving off the field along x and back toward it along z: the outward part of its velocity
    // goes, the inward part stays.
    body->setPosition({40, 0, -20});
    body->setVelocity({9, 0, 2});
    PhysicsFrame();
    EXPECT_NEAR(body->velocity().x, 0, 1e-4f);
    EXPECT_NEAR(body->velocity().z, 2, 1e-4f);
    ExpectNear(avatar->transform()->position(), {5, 0, -1 + 2 * Time::fixedDeltaTime()}, 1e-3f,
               "from the nearest corner, one step in");
    ExpectNear(position->Value(), avatar->transform()->position(), 1e-5f, "shared where it is held");
}
