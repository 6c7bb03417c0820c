// Not placed in the shipped level yet; tested on its own.
// Spins a wheel of a vehicle that a navigation agent drives: the faster the agent goes, the faster
// the wheel turns about its own forward axis; a standing vehicle shows its wheel as it was placed.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class WheelAnimationRigidbody : public engine::Component {
  public:
    // Remembers the wheel's local rotation.
    void Start() override;
    // Turns the wheel by the agent's speed times maxRotationSpeed times frame time, in degrees;
    // below kStandingSpeed the remembered rotation comes back.
    void Update() override;

    // Scene data.
    // Degrees per second per unit of agent speed.
    float maxRotationSpeed = 100;
    engine::WeakRef<engine::NavMeshAgent> agent;

    // State.
    engine::Quaternion startRotation{1, 0, 0, 0};

    // World units per second under which the vehicle counts as standing.
    static constexpr float kStandingSpeed = 0.1f;
};

}  // namespace game
