/*
 * Spins a wheel by its agent's current speed, or puts it back in the pose stored at Start.
 */
#include "game/machines/WheelAnimationRigidbody.h"

#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Transform.h"

namespace game {

void WheelAnimationRigidbody::Start() {
    startRotation = transform()->localRotation();
}

void WheelAnimationRigidbody::Update() {
    const engine::NavMeshAgent* driver = agent.get();
    const float s = driver == nullptr ? 0.0f : glm::length(driver->velocity());
    transform()->Rotate({0, 0, s * maxRotationSpeed * engine::Time::deltaTime()}, engine::Space::Self);
    // Placed after the turn to discard this frame's spin too; with no agent, s is 0 and this
    // applies.
    if (s < kStandingSpeed) transform()->setLocalRotation(startRotation);
}

}  // namespace game
