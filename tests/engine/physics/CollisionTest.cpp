#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PlaneCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::Recorder;

namespace {
// A ball dropped from 2 m onto a still ground box whose top is at y = 0.
class Drop : public PhysicsTest {
  protected:
    Drop() {
        ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
        groundCalls = ground->AddComponent<Recorder>();
        ball = Ball("ball", {0, 2.5f, 0}, 0.5f);
        body = ball->AddComponent<Rigidbody>();
        ballCalls = ball->AddComponent<Recorder>();
    }
    GameObject* ground;
    GameObject* ball;
    Rigidbody* body;
    Recorder* groundCalls;
    Recorder* ballCalls;
};
}  // namespace

TEST_F(Drop, TheBallLandsAndRestsOnTheGround) {
    PhysicsStep(150);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(body->velocity().y, 0, 0.05f);
}

TEST_F(Drop, BothSidesGetOneCollisionEnterWithTheContact) {
    PhysicsStep(150);
    ASSERT_EQ(ballCalls->calls, (std::vector<std::string>{"collide:ground"}));
    ASSERT_EQ(groundCalls->calls, (std::vector<std::string>{"collide:ball"}));

    const Collision& onBall = ballCalls->collisions[0];
    EXPECT_EQ(onBall.collider, ground->GetComponent<Collider>());
    EXPECT_EQ(onBall.rigidbody, nullptr);
    EXPECT_EQ(onBall.gameObject(), ground);
    // Ground (still) minus ball (falling about 6.3 m/s after 2 m): pointing up.
    EXPECT_NEAR(onBall.relativeVelocity.y, std::sqrt(2 * 9.81f * 2), 0.4f);
    ASSERT_FALSE(onBall.contacts.empty());
    EXPECT_NEAR(onBall.contacts[0].normal.y, 1, 1e-3f) << "the ground's normal, toward the ball";
    EXPECT_NEAR(onBall.contacts[0].point.y, 0, 0.1f);
    EXPECT_EQ(onBall.contacts[0].thisCollider, ball->GetComponent<Collider>());

    const Collision& onGround = groundCalls->collisions[0];
    EXPECT_EQ(onGround.collider, ball->GetComponent<Collider>());
    EXPECT_EQ(onGround.rigidbody, body);
    EXPECT_NEAR(onGround.relativeVelocity.y, -std::sqrt(2 * 9.81f * 2), 0.4f);
    ASSERT_FALSE(onGround.contacts.empty());
    EXPECT_NEAR(onGround.contacts[0].normal.y, -1, 1e-3f);
}

TEST_F(Drop, WithCollisionsOffTheBallFallsThrough) {
    body->setDetectCollisions(false);
    PhysicsStep(100);
    EXPECT_LT(ball->transform()->position().y, -5);
    EXPECT_TRUE(ballCalls->calls.empty());
}

TEST_F(Drop, AGroundPlaneHoldsItToo) {
    ground->SetActive(false);
    auto* plane = GameObject::Create("plane");
    plane->AddComponent<PlaneCollider>()->setSize({20, 20});
    PhysicsStep(150);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, AStillFieldCostsTheSimulationNothingUntilABodyComesNear) {
    for (int x = 0; x < 30; ++x) {
        for (int z = 0; z < 30; ++z)
            Box("block", {static_cast<float>(x), 0.5f, static_cast<float>(z)});
    }
    PhysicsStep(3);
    PhysicsWorld& world = PhysicsWorld::Current();
    EXPECT_EQ(world.colliderCount(), 900);
    EXPECT_EQ(world.simulatedObjectCount(), 0) << "no body is near, nothing is simulated";

    GameObject* ball = Ball("ball", {10, 3, 10}, 0.4f);
    ball->AddComponent<Rigidbody>();
    PhysicsStep(100);
    EXPECT_NEAR(ball->transform()->position().y, 1.4f, 0.05f) << "it lands on the blocks";
    EXPECT_LE(world.simulatedObjectCount(), 1 + 9) << "only the blocks under it are simulated";

    ball->SetActive(false);
    PhysicsStep(60);
    EXPECT_EQ(world.simulatedObjectCount(), 0) << "they leave the simulation once the body is gone";
}

TEST_F(PhysicsTest, SolidsMovedByHandCostTheSimulationNothingUntilSomethingTheyMeetComesNear) {
    // A row of solids without bodies, each moved by its transform as a crowd's members are.
    std::vector<GameObject*> row;
    for (int i = 0; i < 40; ++i)
        row.push_back(Box("cart" + std::to_string(i), {2.0f * i, 0, 0}));
    PhysicsStep();
    for (int step = 1; step <= 3; ++step) {
        for (GameObject* cart : row)
            cart->transform()->setPosition(cart->transform()->position() + Vector3(0, 0, 0.1f));
        PhysicsStep();
    }
    PhysicsWorld& world = PhysicsWorld::Current();
    EXPECT_EQ(world.simulatedObjectCount(), 0) << "they meet neither one another nor still solids";

    // A still trigger over one of them, and a body dropped onto another.
    GameObject* hub = Box("hub", {20, 0, 0.3f}, {2, 2, 2});
    hub->GetComponent<BoxCollider>()->setIsTrigger(true);
    auto* hubCalls = hub->AddComponent<Recorder>();
    GameObject* ball = Ball("ball", {60, 3, 0.3f}, 0.5f);
    ball->AddComponent<Rigidbody>();
    PhysicsStep(100);
    EXPECT_EQ(hubCalls->calls, (std::vector<std::string>{"enter:cart10"}));
    EXPECT_NEAR(ball->transform()->position().y, 1.0f, 0.05f) << "it lands on the cart under it";
    EXPECT_LE(world.simulatedObjectCount(), 2 + 2) << "only the two carts under them join them";

    hub->SetActive(false);
    ball->SetActive(false);
    PhysicsStep(60);
    EXPECT_EQ(world.simulatedObjectCount(), 0) << "the carts leave the simulation once nothing is near";
}

TEST_F(Drop, QueriesFindTheBallWhereTheBodyTookIt) {
    PhysicsStep(150);
    EXPECT_FALSE(Physics::CheckSphere({0, 2.5f, 0}, 0.1f));
    const auto found = Physics::OverlapSphere({0, 0.5f, 0}, 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], ball->GetComponent<Collider>());
    EXPECT_EQ(found[0]->attachedRigidbody(), body);
}

// A collider belongs to the body above it as the hierarchy is now: moved under another body it
// shapes that one, and a body added above a collider that stood still takes it along.
TEST_F(PhysicsTest, AColliderFollowsTheBodyAboveItAfterTheHierarchyOrTheBodiesChange) {
    Box("ground", {0, -0.5f, 0}, {40, 1, 40});
    const auto cart = [](const char* name, float x) {
        GameObject* root = GameObject::Create(name);
        root->transform()->setPosition({x, 3, 0});
        root->AddComponent<Rigidbody>()->setFreezeRotation(true);
        GameObject* wheel = GameObject::Create("wheel", root->transform());
        wheel->transform()->setLocalPosition({0, -1, 0});
        wheel->AddComponent<BoxCollider>()->setSize({1, 0.5f, 1});
        return wheel;
    };
    GameObject* first = cart("first", 0);
    GameObject* second = cart("second", 6);
    PhysicsStep(150);
    ASSERT_NEAR(first->transform()->parent()->position().y, 1.25f, 0.03f);

    // The first cart's wheel goes to the second: the first, with nothing left to hold it, falls
    // through the ground, and the wheel rests on it with the second.
    Transform* firstCart = first->transform()->parent();
    first->transform()->SetParent(second->transform()->parent());
    PhysicsStep(120);
    EXPECT_LT(firstCart->position().y, 0.0f) << "the first cart kept no collider";
    EXPECT_NEAR(first->transform()->position().y, 0.25f, 0.05f);
    EXPECT_NEAR(second->transform()->parent()->position().y, 1.25f, 0.05f);

    // A collider standing on its own in the air, then a body added to the object above it.
    GameObject* crate = GameObject::Create("crate");
    crate->transform()->setPosition({-6, 3, 0});
    GameObject* side = GameObject::Create("side", crate->transform());
    side->AddComponent<BoxCollider>()->setSize({1, 1, 1});
    PhysicsStep(30);
    EXPECT_NEAR(side->transform()->position().y, 3.0f, 1e-4f) << "no body: it stays where it is";
    crate->AddComponent<Rigidbody>()->setFreezeRotation(true);
    PhysicsStep(150);
    EXPECT_NEAR(side->transform()->position().y, 0.5f, 0.05f) << "the body took it down to the ground";
}

TEST_F(PhysicsTest, CollidersOnChildObjectsMoveWithTheBodyAndShapeIt) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    // A body whose only collider hangs 1 below it: it comes to rest with that box on the ground.
    GameObject* cart = GameObject::Create("cart");
    cart->transform()->setPosition({0, 3, 0});
    auto* body = cart->AddComponent<Rigidbody>();
    body->setFreezeRotation(true);
    GameObject* wheel = GameObject::Create("wheel", cart->transform());
    wheel->transform()->setLocalPosition({0, -1, 0});
    wheel->AddComponent<BoxCollider>()->setSize({1, 0.5f, 1});
    PhysicsStep(150);
    EXPECT_NEAR(wheel->transform()->position().y, 0.25f, 0.03f);
    EXPECT_NEAR(cart->transform()->position().y, 1.25f, 0.03f);
    EXPECT_EQ(wheel->GetComponent<Collider>()->attachedRigidbody(), body);
}
