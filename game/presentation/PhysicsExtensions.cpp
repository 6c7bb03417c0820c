/*
 * Stateless vector helpers that work on world-space velocities and hit points.
 */
#include "game/presentation/PhysicsExtensions.h"

#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

namespace game {

engine::Vector3 PhysicsExtensions::LocalVelocity(const engine::Rigidbody& body) {
    const engine::Vector3 velocity = body.velocity();
    const float speed = glm::length(velocity);
    if (speed < 0.00001f) return {0, 0, 0};
    // Only the unit direction goes through the transform, and the world speed is multiplied back
    // afterwards. The division by speed is why near-zero speeds have already returned.
    return body.transform()->InverseTransformDirection(velocity / speed) * speed;
}

bool PhysicsExtensions::GetNearestHit(std::span<const engine::RaycastHit> hits, engine::Vector3 fromPosition,
                                      engine::RaycastHit& hit) {
    hit = {};
    if (hits.empty()) return false;
    const auto distance = [&](const engine::RaycastHit& h) { return glm::distance(h.point, fromPosition); };
    hit = *std::ranges::min_element(hits, {}, distance);
    return true;
}

}  // namespace game
