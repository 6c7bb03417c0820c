// Not placed in the shipped level yet; tested on its own.
// Puts a pooled particle effect where a scene wants one (a hit spark, a dust puff): the effect
// comes from the engine's shared pool of its template and plays as a child of the spawner.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"

namespace game {

class ParticleSpawner : public engine::Component {
  public:
    // One effect from the template's pool at the spawner's position, with no rotation, as the
    // spawner's child. Returns it, or null (logged) without a template.
    engine::GameObject* Spawn();
    // The same at the world `position`.
    engine::GameObject* Spawn(engine::Vector3 position);

    // An effect that ends by itself (a particle system that does not loop) goes back to its pool
    // once its last particle can have died: its cycle plus the longest particle lifetime. A
    // looping one stays out until someone returns it.
    static float LifetimeOf(const engine::GameObject& effect);

    // Scene data: the pooled particle template.
    std::shared_ptr<const engine::Prefab> particlePrefab;
};

}  // namespace game
