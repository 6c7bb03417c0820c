// Vector helpers: turns about the y and z axes, and random points in a box.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace game {

struct VectorExtensions {
    // `v` turned by `angle` degrees about the axis (the engine's left-handed sense).
    static engine::Vector3 RotateAroundY(engine::Vector3 v, float angle) {
        return engine::math::AngleAxis(angle, engine::math::kUp) * v;
    }
    static engine::Vector3 RotateAroundZ(engine::Vector3 v, float angle) {
        return engine::math::AngleAxis(angle, engine::math::kForward) * v;
    }
    // Each component uniform between the matching components of `from` and `to` (the seeded
    // random source).
    static engine::Vector3 RandomTo(engine::Vector3 from, engine::Vector3 to) {
        return {engine::Random::Range(from.x, to.x), engine::Random::Range(from.y, to.y),
                engine::Random::Range(from.z, to.z)};
    }
};

}  // namespace game
