#include "game/machines/WheelAnimationRigidbody.h"

#include <gtest/gtest.h>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "tests/game/support/AvatarTestSupport.h"

using namespace engine;
using game::WheelAnimationRigidbody;

namespace {

// A machine walking on a flat baked ground, with a wheel under it.
class WheelAnimationRigidbodyTest : public avatar_test::AvatarTest {
  protected:
    WheelAnimationRigidbodyTest() {
        NavMeshSurface* surface = GameObject::Create("Ground")->AddComponent<NavMeshSurface>();
        NavGeometry geometry;
        geometry.AddQuad({0, 0, 0}, {60, 60});
        surface->setSourceGeometry(std::move(geometry));
        surface->setBuildOnStart(false);
        EXPECT_TRUE(surface->BuildNavMesh());
        GameObject* machine = GameObject::Create("Machine");
        agent = machine->AddComponent<NavMeshAgent>();
        wheel = GameObject::Create("Wheel", machine->transform())->transform();
        placed = math::Euler(0, 90, 0);
        wheel->setLocalRotation(placed);
        spinner = wheel->gameObject()->AddComponent<WheelAnimationRigidbody>();
        spinner->agent = agent;
    }

    NavMeshAgent* agent;
    Transform* wheel;
    Quaternion placed;
    WheelAnimationRigidbody* spinner;
};

}  // namespace

TEST_F(WheelAnimationRigidbodyTest, TurnsAboutItsOwnForwardAxisByTheAgentsSpeed) {
    Step();
    EXPECT_NEAR(math::Angle(spinner->startRotation, placed), 0, 0.01f);
    agent->SetDestination({20, 0, 0});
    // Walk until at speed, then compare one frame's turn with the speed the agent reported.
    for (int i = 0; i < 120 && glm::length(agent->velocity()) < 1; ++i)
        Step();
    ASSERT_GE(glm::length(agent->velocity()), 1);
    const Quaternion before = wheel->localRotation();
    // The wheel's update comes before the frame's navigation step: it sees the speed of the last one.
    const float speed = glm::length(agent->velocity());
    const float dt = 1.0f / 60.0f;
    Step(1, dt);
    const float expected = speed * spinner->maxRotationSpeed * dt;
    EXPECT_NEAR(math::Angle(before, wheel->localRotation()), expected, 0.05f);
    // About its own forward axis: that axis is unchanged by the spin.
    const Vector3 axisBefore = before * math::kForward;
    const Vector3 axisAfter = wheel->localRotation() * math::kForward;
    EXPECT_NEAR(glm::length(axisBefore - axisAfter), 0, 1e-4f);
}

TEST_F(WheelAnimationRigidbodyTest, AStandingVehicleShowsItsWheelAsPlaced) {
    Step();
    agent->SetDestination({20, 0, 0});
    for (int i = 0; i < 60; ++i)
        Step();
    ASSERT_GT(math::Angle(wheel->localRotation(), placed), 1.0f) << "spun while walking";
    agent->ResetPath();
    for (int i = 0; i < 300 && glm::length(agent->velocity()) >= WheelAnimationRigidbody::kStandingSpeed; ++i)
        Step();
    Step();
    EXPECT_NEAR(math::Angle(wheel->localRotation(), placed), 0, 0.01f);
    // Without an agent the wheel stands too.
    spinner->agent = nullptr;
    Step();
    EXPECT_NEAR(math::Angle(wheel->localRotation(), placed), 0, 0.01f);
}
