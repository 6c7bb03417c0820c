/*
 * Holds an agent's settings and leaves the movement itself to NavMeshSystem. A negative slot_
 * means the agent is not in the system's list: setters then only store their value, and the
 * velocity and path queries answer with fixed defaults. Numeric setters go through Assign, and
 * those the crowd depends on follow with Changed to tell the system. OnEnable registers the agent
 * and OnDisable takes it out, so SetDestination and Warp work only between the two.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Keeps `field` when `value` is not a finite number at least `minimum`; says so for NaN and
// infinities, which are programming mistakes, and clamps small values quietly.
void Assign(float& field, float value, float minimum, const NavMeshAgent& agent, const char* what) {
    if (!std::isfinite(value)) {
        Log::Warning(std::string("[WARNING] NavMeshAgent on '") + agent.name() + "' kept its " + what +
                     ": the new value is not a finite number.");
        return;
    }
    field = value < minimum ? minimum : value;
}

}  // namespace

NavMeshSystem* NavMeshAgent::system() const {
    return Engine::HasCurrent() ? Engine::Current().FindSystem<NavMeshSystem>() : nullptr;
}

void NavMeshAgent::Changed() {
    // An unregistered agent has nothing to update in the system; the new value simply stays in its
    // field.
    if (slot_ < 0) return;
    if (NavMeshSystem* s = system()) s->AgentChanged(*this);
}

void NavMeshAgent::setSpeed(float unitsPerSecond) {
    Assign(speed_, unitsPerSecond, 0.0f, *this, "speed");
    Changed();
}
void NavMeshAgent::setAcceleration(float unitsPerSecondSquared) {
    Assign(acceleration_, unitsPerSecondSquared, 0.0f, *this, "acceleration");
    Changed();
}
void NavMeshAgent::setAngularSpeed(float degreesPerSecond) {
    // No Changed call here: the turn rate is not among a crowd member's settings, which are
    // radius, height, speed, acceleration and avoidance.
    Assign(angularSpeed_, degreesPerSecond, 0.0f, *this, "angular speed");
}
void NavMeshAgent::setRadius(float worldUnits) {
    // A radius of 0 or -2 is stored as 0.01, so the body always has some width.
    Assign(radius_, worldUnits, 0.01f, *this, "radius");
    Changed();
}
void NavMeshAgent::setHeight(float worldUnits) {
    Assign(height_, worldUnits, 0.01f, *this, "height");
    Changed();
}
void NavMeshAgent::setBaseOffset(float worldUnits) {
    Assign(baseOffset_, worldUnits, -1e6f, *this, "base offset");
}
void NavMeshAgent::setStoppingDistance(float worldUnits) {
    Assign(stoppingDistance_, worldUnits, 0.0f, *this, "stopping distance");
}
void NavMeshAgent::setObstacleAvoidanceType(ObstacleAvoidanceType type) {
    avoidance_ = type;
    Changed();
}
void NavMeshAgent::setIsStopped(bool stopped) {
    isStopped_ = stopped;
    Changed();
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    NavMeshSystem* s = system();
    if (slot_ < 0 || s == nullptr) {
        Log::Warning("[WARNING] NavMeshAgent on '" + name() +
                     "' is not enabled; its destination is refused.");
        return false;
    }
    return s->RequestDestination(*this, target);
}

Vector3 NavMeshAgent::destination() const {
    if (hasDestination_) return destination_;
    // Takes the offset back off to get the point at mesh level: a transform at y = 3 with an
    // offset of 1 gives y = 2.
    return transform()->position() - Vector3{0, baseOffset_, 0};
}

void NavMeshAgent::ResetPath() {
    if (NavMeshSystem* s = slot_ >= 0 ? system() : nullptr) {
        s->ResetPath(*this);
    } else {
        // With no system to ask, dropping the flag is enough to make destination() fall back to
        // the agent's own position.
        hasDestination_ = false;
    }
}

bool NavMeshAgent::Warp(Vector3 position) {
    NavMeshSystem* s = slot_ >= 0 ? system() : nullptr;
    return s != nullptr && s->Warp(*this, position);
}

Vector3 NavMeshAgent::velocity() const {
    NavMeshSystem* s = slot_ >= 0 ? system() : nullptr;
    return s != nullptr ? s->AgentVelocity(*this) : Vector3{0, 0, 0};
}

float NavMeshAgent::remainingDistance() const {
    NavMeshSystem* s = slot_ >= 0 ? system() : nullptr;
    // An unregistered agent also reads 0, so 0 alone does not prove that it has arrived.
    return s != nullptr ? s->RemainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::hasPath() const {
    NavMeshSystem* s = slot_ >= 0 ? system() : nullptr;
    return s != nullptr && s->AgentHasPath(*this);
}

bool NavMeshAgent::pathPending() const {
    NavMeshSystem* s = slot_ >= 0 ? system() : nullptr;
    return s != nullptr && s->AgentPathPending(*this);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    NavMeshSystem* s = slot_ >= 0 ? system() : nullptr;
    return s != nullptr ? s->AgentPathStatus(*this) : NavMeshPathStatus::PathInvalid;
}

void NavMeshAgent::OnEnable() {
    Engine::Current().GetSystem<NavMeshSystem>().Register(*this);
}

void NavMeshAgent::OnDisable() {
    // system() checks for a current engine first, so disabling an agent without one does nothing.
    if (NavMeshSystem* s = system()) s->Unregister(*this);
}

}  // namespace engine
