// The machine's spinning drill: it spins and sprays particles while the machine drills, and winds
// down on its own within a fraction of a second once nobody keeps it powered.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game {

class DrillMinionAnimation : public engine::Component {
  public:
    // Share of the remaining power lost per second of scaled time (times the frame time, capped
    // at all of it), and the power above which the particles spray.
    static constexpr float kPowerDecay = 20;
    static constexpr float kParticlePowerThreshold = 0.3f;

    // Each frame, in scaled time: the power decays toward 0; the particles start above the
    // threshold and stop emitting at or below it; the object spins about its local X axis by
    // power x _rotationSpeed degrees per second.
    void Update() override;

    // Full power; the drilling machine calls it every frame it drills.
    void Mining() { _drillCurrentPower = 1; }

    // Scene data.
    engine::WeakRef<engine::ParticleSystem> drillParticles;
    engine::WeakRef<engine::GameObject> drillTransform;  // the drill bit's look; not read
    float _rotationSpeed = 180;                          // degrees per second at full power
    float rotationLerpSpeed = 5;                         // not read

    // State.
    float _drillCurrentPower = 0;  // 0 to 1
    bool _particleSystemStarted = false;
};

}  // namespace game
