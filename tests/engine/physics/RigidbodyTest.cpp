/*
 * Checks how a Rigidbody answers to forces, torques, gravity, teleports and kinematic control by
 * comparing its state after a known number of physics steps with hand-worked values. Forces and
 * torques are only queued when added and take effect in the next PhysicsStep, so the tests push
 * first, step, then read. FloatingBall removes gravity and angular drag so that a push is the only
 * influence, while the tests on plain PhysicsTest build their own bodies. Expected times rest on
 * 50 steps making one second, a step of 0.02.
 */
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {
// Wide enough for the rounding of a step's arithmetic, yet well below the effects tested, such as
// the 0.1 m/s that a force of 10 gives mass 2 in one step.
constexpr float kTolerance = 1e-3f;

// A ball of mass 2 and radius 0.5 floating without gravity or drag, so that one step shows exactly
// what a push did.
class FloatingBall : public PhysicsTest {
  protected:
    FloatingBall() {
        ball = Ball("ball", {0, 0, 0}, 0.5f);
        body = ball->AddComponent<Rigidbody>();
        body->setMass(2);
        body->setUseGravity(false);
        body->setAngularDrag(0);
        // Keeps the spin limit far above the speeds these tests reach, so that it cuts none of
        // them; SpinIsCappedAtTheMaximum lowers it again.
        body->setMaxAngularVelocity(100);
    }
    // Returns the length of a physics step in seconds and runs nothing. Inside this fixture it
    // hides the Step() that RaycastTest.cpp calls to run a frame; use PhysicsStep() to advance.
    static float Step() { return Time::fixedDeltaTime(); }
    // A solid ball's moment of inertia: 2/5 m r².
    static constexpr float kInertia = 0.4f * 2 * 0.25f;

    GameObject* ball;
    Rigidbody* body;
};

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}
}  // namespace

TEST_F(FloatingBall, EachForceModeChangesTheVelocityAsItSays) {
    struct Case {
        ForceMode mode;
        float push;
        float expectedSpeed;  // after one step
    };
    const float dt = Step();
    const Case cases[] = {
        {ForceMode::Force, 10, 10 / 2.0f * dt},
        {ForceMode::Acceleration, 10, 10 * dt},
        {ForceMode::Impulse, 4, 4 / 2.0f},
        {ForceMode::VelocityChange, 3, 3},
    };
    for (const Case& c : cases) {
        // Clears the speed left by the previous case, as the cases share one body.
        body->setVelocity({0, 0, 0});
        PhysicsStep();
        body->AddForce({c.push, 0, 0}, c.mode);
        EXPECT_EQ(body->velocity(), Vector3(0)) << "a push acts at the next step";
        PhysicsStep();
        ExpectNear(body->velocity(), {c.expectedSpeed, 0, 0}, "velocity");
        // A second step without a new push: a force that stayed queued would raise the speed
        // again.
        PhysicsStep();
        ExpectNear(body->velocity(), {c.expectedSpeed, 0, 0}, "a push lasts one step only");
    }
}

TEST_F(FloatingBall, AnImpulseMovesTheTransform) {
    body->AddForce({0, 0, 4}, ForceMode::Impulse);
    PhysicsStep(50);
    // An impulse of 4 on mass 2 gives 2 m/s. The margin of 0.05 is a little more than the 0.04
    // covered in one step.
    EXPECT_NEAR(ball->transform()->position().z, 2.0f, 0.05f) << "2 m/s for one second";
    EXPECT_NEAR(ball->transform()->position().x, 0, kTolerance);
}

// The counterpart of the force test, with the moment of inertia, 0.4 * 2 * 0.25 = 0.2, in place of
// the mass. An impulse of 0.4 therefore gives 2 rad/s.
TEST_F(FloatingBall, EachTorqueModeChangesTheSpinAsItSays) {
    struct Case {
        ForceMode mode;
        float twist;
        float expectedSpin;  // rad/s after one step
    };
    const float dt = Step();
    const Case cases[] = {
        {ForceMode::Force, 1, 1 / kInertia * dt},
        {ForceMode::Acceleration, 5, 5 * dt},
        {ForceMode::Impulse, 0.4f, 0.4f / kInertia},
        {ForceMode::VelocityChange, 3, 3},
    };
    for (const Case& c : cases) {
        body->setAngularVelocity({0, 0, 0});
        PhysicsStep();
        body->AddTorque({0, c.twist, 0}, c.mode);
        PhysicsStep();
        ExpectNear(body->angularVelocity(), {0, c.expectedSpin, 0}, "spin");
    }
}

TEST_F(FloatingBall, ATorqueTurnsTheTransform) {
    body->AddTorque({0, kInertia * math::kPi / 2, 0}, ForceMode::Impulse);  // π/2 rad/s
    PhysicsStep(50);
    const Vector3 forward = ball->transform()->forward();
    // One step turns the ball by 1.8 degrees, so the margin is less than a single step.
    EXPECT_NEAR(math::Angle(forward, math::kForward), 90, 1.5f) << "a quarter turn in one second";
    EXPECT_NEAR(forward.y, 0, kTolerance) << "about the vertical axis only";
    EXPECT_NEAR(ball->transform()->position().x, 0, kTolerance) << "turning does not move it";
}

TEST_F(FloatingBall, AForceAtAPointPushesAndTurns) {
    // An impulse at the ball's side, across it: it moves and spins.
    body->AddForceAtPosition({0, 0, 0.4f}, {0.5f, 0, 0}, ForceMode::Impulse);
    PhysicsStep();
    ExpectNear(body->velocity(), {0, 0, 0.2f}, "push");
    // The arm (0.5, 0, 0) across (0, 0, 0.4) gives (0, -0.2, 0) of angular impulse.
    ExpectNear(body->angularVelocity(), {0, -0.2f / kInertia, 0}, "turn");
    // The point's speed is the body's own plus the spin times the arm: 0.2 + 0.5 * 1 = 0.7 m/s.
    EXPECT_NEAR(body->GetPointVelocity({0.5f, 0, 0}).z, 0.2f + 0.5f * 0.2f / kInertia, kTolerance);
}

TEST_F(FloatingBall, FrozenRotationTakesNoTurnAndDragSlowsIt) {
    body->setFreezeRotation(true);
    EXPECT_TRUE(body->freezeRotation());
    body->setDrag(1);
    body->AddTorque({0, 1, 0}, ForceMode::Impulse);
    body->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    PhysicsStep();
    ExpectNear(body->angularVelocity(), {0, 0, 0}, "frozen");
    const float dt = Step();
    // The push comes first and drag acts on it within the same step, leaving 1 / 1.02 = 0.980 m/s.
    EXPECT_NEAR(body->velocity().x, 1 / (1 + dt), kTolerance) << "drag 1 takes 1 / (1 + dt) off a step";
}

TEST_F(FloatingBall, SpinIsCappedAtTheMaximum) {
    body->setMaxAngularVelocity(7);
    body->AddTorque({0, 20, 0}, ForceMode::VelocityChange);
    PhysicsStep();
    EXPECT_NEAR(glm::length(body->angularVelocity()), 7, kTolerance);
}

TEST_F(PhysicsTest, GravityPullsADynamicBodyAndDrivesItsTransform) {
    GameObject* ball = Ball("ball", {0, 10, 0});
    auto* body = ball->AddComponent<Rigidbody>();
    PhysicsStep(50);
    const float t = 50 * Time::fixedDeltaTime();
    // Adding up 50 separate steps differs from the exact curve by about 9.81 * 1 * 0.02 / 2 = 0.1
    // m, hence the wide margin. The speed has no such error.
    EXPECT_NEAR(ball->transform()->position().y, 10 - 0.5f * 9.81f * t * t, 0.15f);
    EXPECT_NEAR(body->velocity().y, -9.81f * t, 0.01f);
}

TEST_F(PhysicsTest, TheKinematicSwitch) {
    GameObject* ball = Ball("ball", {0, 10, 0});
    auto* body = ball->AddComponent<Rigidbody>();
    body->setIsKinematic(true);
    // This impulse must be dropped, not saved: the check that x is still 3 after the switch back
    // to dynamic would fail if it acted later.
    body->AddForce({100, 0, 0}, ForceMode::Impulse);
    PhysicsStep(20);
    EXPECT_EQ(ball->transform()->position(), Vector3(0, 10, 0))
        << "kinematic: neither gravity nor forces move it";
    EXPECT_EQ(body->velocity(), Vector3(0));

    ball->transform()->setPosition({3, 10, 0});
    PhysicsStep();
    EXPECT_EQ(ball->transform()->position(), Vector3(3, 10, 0)) << "it follows its transform";
    EXPECT_TRUE(Physics::CheckSphere({3, 10, 0}, 0.1f));

    body->setIsKinematic(false);
    PhysicsStep(10);
    // Ten steps are 0.2 s, enough to fall about 0.2 m and reach about -1.96 m/s.
    EXPECT_LT(ball->transform()->position().y, 9.9f) << "dynamic again, it falls";
    EXPECT_LT(body->velocity().y, -1);
    EXPECT_NEAR(ball->transform()->position().x, 3, kTolerance);

    body->setIsKinematic(true);
    // Read after the switch and compared exactly, so any leftover falling speed would show.
    const Vector3 held = ball->transform()->position();
    PhysicsStep(10);
    EXPECT_EQ(ball->transform()->position(), held) << "and kinematic once more, it stops where it was";
}

TEST_F(PhysicsTest, AKinematicBodyPushesADynamicOneOutOfItsWay) {
    GameObject* pusher = Box("pusher", {-2, 0, 0});
    auto* pusherBody = pusher->AddComponent<Rigidbody>();
    pusherBody->setIsKinematic(true);
    GameObject* crate = Box("crate", {0, 0, 0});
    crate->AddComponent<Rigidbody>()->setUseGravity(false);
    for (int i = 1; i <= 50; ++i) {
        // The target is worked out from i, not added up, so the pusher ends at -2 + 2.5 = 0.5
        // without gathering rounding errors. That is 2.5 m/s, and it meets the crate after about
        // 20 steps.
        pusherBody->MovePosition({-2 + 0.05f * i, 0, 0});
        PhysicsStep();
    }
    EXPECT_NEAR(pusher->transform()->position().x, 0.5f, kTolerance) << "MovePosition carried the transform";
    // The pusher's front face ends at x = 1, so a crate just touching it has its centre at 1.5;
    // 1.4 leaves room for a slight overlap.
    EXPECT_GT(crate->transform()->position().x, 1.4f) << "the crate was pushed ahead";
}

TEST_F(PhysicsTest, WritingTheTransformOfADynamicBodyTeleportsIt) {
    GameObject* ball = Ball("ball", {0, 0, 0});
    auto* body = ball->AddComponent<Rigidbody>();
    body->setUseGravity(false);
    body->setVelocity({1, 0, 0});
    PhysicsStep(10);
    body->setPosition({20, 5, 0});
    PhysicsStep();
    // The step after the move carries the body on at 1 m/s, which adds 0.02 to the new position.
    EXPECT_NEAR(ball->transform()->position().x, 20 + Time::fixedDeltaTime(), kTolerance);
    EXPECT_NEAR(ball->transform()->position().y, 5, kTolerance);
    EXPECT_NEAR(body->velocity().x, 1, kTolerance) << "the velocity is kept";
    body->setRotation(math::Euler(0, 90, 0));
    PhysicsStep();
    EXPECT_NEAR(math::Angle(ball->transform()->rotation(), math::Euler(0, 90, 0)), 0, 0.1f);
}

TEST_F(PhysicsTest, BadBodySettingsAreRefused) {
    auto* body = Ball("ball", {0, 0, 0})->AddComponent<Rigidbody>();
    LogCapture log;
    body->setMass(0);
    body->setMass(-1);
    body->setDrag(-1);
    body->AddForce({std::nanf(""), 0, 0});
    body->setVelocity({0, INFINITY, 0});
    EXPECT_EQ(body->mass(), 1);
    EXPECT_EQ(body->drag(), 0);
    // One warning for each refused call: two masses, a drag, a NaN force and an infinite velocity.
    // Mass and drag keep the values they had before.
    EXPECT_EQ(log.Count("[WARNING]"), 5);
    PhysicsStep();
    // A NaN or infinity that had been let in would reach the position during this step.
    EXPECT_TRUE(std::isfinite(body->transform()->position().x));
}
