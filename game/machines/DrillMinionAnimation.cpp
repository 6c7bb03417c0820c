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

    // The power only ever fades toward 0, so a drill left alone comes to turn by an angle too small
    // to change its rotation at all; it is then left as it is, and its parts are not told of a
    // move every frame.
    const engine::Quaternion turn = engine::math::Euler(_drillCurrentPower * _rotationSpeed * dt, 0, 0);
    if (turn == engine::Quaternion(1, 0, 0, 0)) return;
    engine::Transform& drill = *transform();
    drill.setLocalRotation(drill.localRotation() * turn);
}

}  // namespace game
