#include "game/feedback/ParticleSpawner.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/pool/Pool.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

namespace game {

engine::GameObject* ParticleSpawner::Spawn() {
    return Spawn(transform()->position());
}

engine::GameObject* ParticleSpawner::Spawn(engine::Vector3 position) {
    if (!particlePrefab) {
        engine::Log::Error("[ERROR] ParticleSpawner on " + name() + " has no particle template");
        return nullptr;
    }
    engine::GameObject* effect =
        engine::Pool::Spawn(particlePrefab, position, engine::math::Identity(), transform());
    if (effect == nullptr) return nullptr;
    // Without this, every spawn of a one-shot effect would leave one more finished effect out of
    // the pool and the pool would only ever grow.
    const float lifetime = LifetimeOf(*effect);
    if (lifetime > 0) engine::Pool::Despawn(effect, lifetime);
    return effect;
}

float ParticleSpawner::LifetimeOf(const engine::GameObject& effect) {
    float longest = 0;
    for (const engine::ParticleSystem* system :
         effect.GetComponentsInChildren<engine::ParticleSystem>(true)) {
        if (system->main.loop) return 0;
        longest = std::max(longest, system->main.duration + std::max(system->main.startLifetime.min,
                                                                     system->main.startLifetime.max));
    }
    return longest;
}

}  // namespace game
