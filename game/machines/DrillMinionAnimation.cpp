#include "game/machines/DrillMinionAnimation.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"

namespace game {

void DrillMinionAnimation::Update() {
    const float dt = engine::Time::deltaTime();
    _drillCurrentPower += (0.0f - _drillCurrentPower) * std::clamp(dt * kPowerDecay, 0.0f, 1.0f);

    engine::ParticleSystem* particles = drillParticles.get();
    if (_drillCurrentPower > kParticlePowerThreshold && !_particleSystemStarted) {
        _particleSystemStarted = true;
        if (particles != nullptr) particles->Play();
    } else if (_drillCurrentPower <= kParticlePowerThreshold && _particleSystemStarted) {
        _particleSystemStarted = false;
        // The sparks already flying finish their lives.
        if (particles != nullptr) particles->Stop(engine::ParticleSystemStopBehavior::StopEmitting);
    }

    transform()->Rotate(engine::Vector3(_drillCurrentPower * _rotationSpeed * dt, 0, 0), engine::Space::Self);
}

}  // namespace game
