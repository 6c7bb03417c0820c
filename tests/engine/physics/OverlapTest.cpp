#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PlaneCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

using NameList = std::vector<std::string>;

namespace {
// Colliders created far from spatial order, so that the order a query gives can only come from
// creation.
class Scatter : public PhysicsTest {
  protected:
    Scatter() {
        far = Box("far", {3, 0, 0});
        west = Box("west", {-2, 0, 0}, {1, 1, 1}, 9);
        Box("outside", {8, 0, 0});
        Ball("north", {0, 0, 2.9f}, 0.5f, 9);
        centre = Box("centre", {0, 0, 0});
    }
    GameObject* far;
    GameObject* west;
    GameObject* centre;
};
}  // namespace

TEST_F(Scatter, OverlapSphereListsTheTouchingCollidersInCreationOrder) {
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3)), (NameList{"far", "west", "north", "centre"}));
}

TEST_F(Scatter, TheOrderSurvivesMovesAndTheMaskFilters) {
    centre->transform()->setPosition({0.5f, 0, 0});
    far->transform()->setPosition({2, 0, 0});
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3)), (NameList{"far", "west", "north", "centre"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3, 1 << 9)), (NameList{"west", "north"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3, LayerMask::MaskOf(0))), (NameList{"far", "centre"}));
}

TEST_F(Scatter, TouchingCountsAndTheNonAllocatingFormReusesTheCallersList) {
    // "far" spans x 2.5 to 3.5: a ball of radius 2 at x 0.5 just reaches it.
    std::vector<Collider*> found(8, nullptr);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0.5f, 0, 0}, 2.0f, found), 3);
    EXPECT_EQ(Names(found), (NameList{"far", "west", "centre"}));
    EXPECT_TRUE(Physics::CheckSphere({3, 0, 0}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({5, 0, 0}, 0.1f));
}

TEST_F(Scatter, DisabledAndInactiveCollidersAreLeftOut) {
    west->GetComponent<BoxCollider>()->setEnabled(false);
    centre->SetActive(false);
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3)), (NameList{"far", "north"}));
}

TEST_F(PhysicsTest, OverlapSphereFollowsEachShapeExactly) {
    // Each collider lies just inside or just outside a ball of radius 1 at the origin.
    GameObject* cornerOut = Box("cornerOut", {1.3f, 1.3f, 0});  // nearest corner 0.8·√2 ≈ 1.13 away
    GameObject* faceIn = Box("faceIn", {1.45f, 0, 0});          // nearest face 0.95 away
    Ball("ballIn", {0, 1.9f, 0}, 0.95f);
    Ball("ballOut", {0, -2.1f, 0}, 1.0f);
    auto* capsule = GameObject::Create("capsuleIn");
    capsule->transform()->setPosition({0, 0, 2.2f});
    capsule->transform()->setRotation(math::Euler(90, 0, 0));
    capsule->AddComponent<CapsuleCollider>()->setHeight(4);  // lies along Z: its near end at z 0.2
    auto* ground = GameObject::Create("groundIn");
    ground->transform()->setPosition({0, -0.99f, 0});
    ground->AddComponent<PlaneCollider>();
    (void)cornerOut;
    (void)faceIn;
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)),
              (NameList{"faceIn", "ballIn", "capsuleIn", "groundIn"}));
}

TEST_F(PhysicsTest, AWideBallFindsEveryColliderOnce) {
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) {
        // Long boxes cover several grid cells each.
        Box("b" + std::to_string(i), {static_cast<float>(i % 10) * 3, 0, static_cast<float>(i / 10) * 3},
            {2.5f, 6, 2.5f});
        expected.push_back("b" + std::to_string(i));
    }
    EXPECT_EQ(Names(Physics::OverlapSphere({10, 0, 10}, 1000)), expected);
    EXPECT_EQ(Names(Physics::OverlapSphere({10, 0, 10}, 30)), expected);
}
