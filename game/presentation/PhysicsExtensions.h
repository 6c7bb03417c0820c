// Physics helpers: a body's velocity in its own axes, and the nearest of a set of ray hits.
#pragma once

#include <span>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Rigidbody;
}

namespace game {

struct PhysicsExtensions {
    // The body's velocity direction in its local axes times its world speed; zero below a speed of
    // 0.00001.
    static engine::Vector3 LocalVelocity(const engine::Rigidbody& body);
    // The hit whose point is nearest to `fromPosition` (the first of equally near ones), and true;
    // false with an empty hit when there is none.
    static bool GetNearestHit(std::span<const engine::RaycastHit> hits, engine::Vector3 fromPosition,
                              engine::RaycastHit& hit);
};

}  // namespace game
