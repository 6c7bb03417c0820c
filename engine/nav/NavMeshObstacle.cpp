/*
 * Keeps the box an obstacle carves and tells NavMeshSystem when it changes. Setters and transform
 * moves meet in Changed, which notifies the system only while the obstacle is registered. The
 * transform listener is attached and removed together with that registration.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void NavMeshObstacle::Changed(bool reshaped) {
    // Sticky, and set before the registration check: a later plain move cannot erase a pending
    // reshape, and an edit made while disabled is remembered.
    reshaped_ = reshaped_ || reshaped;
    if (slot_ < 0 || !Engine::HasCurrent()) return;
    if (NavMeshSystem* s = Engine::Current().FindSystem<NavMeshSystem>()) s->ObstacleChanged(*this);
}

void NavMeshObstacle::setCenter(Vector3 center) {
    if (!Finite(center)) {
        Log::Warning("[WARNING] NavMeshObstacle on '" + name() +
                     "' kept its centre: the new one is not finite.");
        return;
    }
    center_ = center;
    Changed(true);
}

void NavMeshObstacle::setSize(Vector3 size) {
    if (!Finite(size)) {
        Log::Warning("[WARNING] NavMeshObstacle on '" + name() +
                     "' kept its size: the new one is not finite.");
        return;
    }
    // A mirrored size such as (-2, 1, 3) is stored as (2, 1, 3), so no extent is negative.
    size_ = glm::abs(size);
    Changed(true);
}

void NavMeshObstacle::setCarving(bool carving) {
    if (carving == carving_) return;
    carving_ = carving;
    Changed(true);
}

void NavMeshObstacle::setCarvingMoveThreshold(float worldUnits) {
    // A negative threshold becomes 0; NaN or infinity leaves the old one.
    if (std::isfinite(worldUnits)) moveThreshold_ = worldUnits < 0 ? 0 : worldUnits;
}

void NavMeshObstacle::OnEnable() {
    Engine::Current().GetSystem<NavMeshSystem>().Register(*this);
    transform()->AddListener(this);
}

void NavMeshObstacle::OnDisable() {
    transform()->RemoveListener(this);
    if (NavMeshSystem* s = Engine::Current().FindSystem<NavMeshSystem>()) s->Unregister(*this);
}

bool NavMeshObstacle::isCarved() const {
    // A bake waiting for the frame's navigation step is run first.
    if (slot_ >= 0 && Engine::HasCurrent()) {
        if (NavMeshSystem* s = Engine::Current().FindSystem<NavMeshSystem>()) s->RunPendingBake();
    }
    return carvedId_ != 0;
}

void NavMeshObstacle::OnTransformMoved(Transform& /*transform*/) {
    // Passing false marks a move, not a new shape.
    Changed(false);
}

}  // namespace engine
