/*
 * Keeps a body's settings and its requests for the next step, and links the body to the physics
 * world while it is enabled. Enabling registers with the current world and listens to the
 * transform; disabling or destroying undoes both. Most settings are checked, stored and reported
 * to the world through SettingsChanged. Forces, velocities, move targets and sleep requests are
 * only recorded in fields here, for the world to read as a friend class. A value that fails its
 * check is logged and leaves the old state as it was.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
bool CheckFinite(const Rigidbody& body, const char* what, Vector3 v) {
    if (geometry::IsFinite(v)) return true;
    Log::Warning("[WARNING] Rigidbody on " + body.name() + ": " + what + " is not finite; it is ignored.");
    return false;
}

// A quaternion of length zero describes no rotation and could not be normalised. Other lengths
// pass, since the callers normalise what they store.
bool CheckFinite(const Rigidbody& body, const char* what, Quaternion q) {
    if (std::isfinite(q.w) && geometry::IsFinite(Vector3(q.x, q.y, q.z)) && glm::dot(q, q) > 0) return true;
    Log::Warning("[WARNING] Rigidbody on " + body.name() + ": " + what +
                 " is not a valid rotation; it is ignored.");
    return false;
}

// Zero passes, and so turns a drag off. NaN and infinity fail at the first test.
bool CheckNonNegative(const Rigidbody& body, const char* what, float value) {
    if (std::isfinite(value) && value >= 0) return true;
    Log::Warning("[WARNING] Rigidbody on " + body.name() + ": " + what + " " + std::to_string(value) +
                 " is not a finite value >= 0; it is ignored.");
    return false;
}
}  // namespace

// Does nothing when OnDisable has already run, because world_ is null by then.
Rigidbody::~Rigidbody() {
    Leave();
}

void Rigidbody::OnEnable() {
    world_ = &PhysicsWorld::Current();
    world_->AddBody(*this);
    transform()->AddListener(this);
}

void Rigidbody::OnDisable() {
    Leave();
}

// A non-null world_ means the body is registered, so a second call returns at once. It is cleared
// last because RemoveBody is still called through it.
void Rigidbody::Leave() {
    if (world_ == nullptr) return;
    transform()->RemoveListener(this);
    world_->RemoveBody(*this);
    world_ = nullptr;
}

// With world_ null, a later Leave from OnDisable or the destructor returns early and does not call
// a world that is gone.
void Rigidbody::WorldGone() {
    transform()->RemoveListener(this);
    world_ = nullptr;
    slot_ = -1;
}

// setPosition and setRotation write only the transform, so this callback is how the world hears of
// them.
void Rigidbody::OnTransformMoved(Transform&) {
    if (world_ != nullptr) world_->BodyMoved(*this);
}

// A disabled body just keeps the new value, as there is no world to tell.
void Rigidbody::SettingsChanged() {
    if (world_ != nullptr) world_->BodyChanged(*this);
}

void Rigidbody::setMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0) {
        Log::Warning("[WARNING] Rigidbody on " + name() + ": mass " + std::to_string(mass) +
                     " is not above 0; it stays " + std::to_string(mass_) + ".");
        return;
    }
    mass_ = mass;
    SettingsChanged();
}

// Velocities, pending forces and the written flags are cleared together, so nothing recorded
// before the switch acts once the body is dynamic again. Move targets and sleep requests stay.
void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (kinematic) {
        // A kinematic body keeps no motion of its own, and forces do not act on it.
        velocity_ = angularVelocity_ = Vector3(0);
        pendingForce_ = pendingTorque_ = pendingImpulse_ = pendingAngularImpulse_ = Vector3(0);
        pendingAngularAcceleration_ = pendingAngularVelocityChange_ = Vector3(0);
        velocityWritten_ = angularVelocityWritten_ = false;
    }
    SettingsChanged();
}

void Rigidbody::setDetectCollisions(bool detect) {
    if (detect == detectCollisions_) return;
    detectCollisions_ = detect;
    SettingsChanged();
}

void Rigidbody::setUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    SettingsChanged();
}

void Rigidbody::setDrag(float drag) {
    if (!CheckNonNegative(*this, "drag", drag)) return;
    drag_ = drag;
    SettingsChanged();
}

void Rigidbody::setAngularDrag(float drag) {
    if (!CheckNonNegative(*this, "angular drag", drag)) return;
    angularDrag_ = drag;
    SettingsChanged();
}

void Rigidbody::setMaxAngularVelocity(float radiansPerSecond) {
    if (!CheckNonNegative(*this, "maximum angular velocity", radiansPerSecond)) return;
    maxAngularVelocity_ = radiansPerSecond;
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    SettingsChanged();
}

// Changes just the three rotation bits, 16 + 32 + 64 = 112. With FreezePositionY (4) set, freezing
// gives 116 and unfreezing gives 4 again. Unfreezing also clears a rotation axis that was frozen
// on its own.
void Rigidbody::setFreezeRotation(bool freeze) {
    const int rotation = static_cast<int>(RigidbodyConstraints::FreezeRotation);
    const int bits = static_cast<int>(constraints_);
    setConstraints(static_cast<RigidbodyConstraints>(freeze ? bits | rotation : bits & ~rotation));
}

// The flag records that a write took place, which the value alone cannot show when it equals the
// old one.
void Rigidbody::setVelocity(Vector3 velocity) {
    if (!CheckFinite(*this, "velocity", velocity)) return;
    velocity_ = velocity;
    velocityWritten_ = true;
}

void Rigidbody::setAngularVelocity(Vector3 radiansPerSecond) {
    if (!CheckFinite(*this, "angular velocity", radiansPerSecond)) return;
    angularVelocity_ = radiansPerSecond;
    angularVelocityWritten_ = true;
}

// Adds the turning part, angular velocity × arm. Turning at 2 rad/s about y, a point 3 along x
// gains -6 m/s along z.
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return velocity_ + glm::cross(angularVelocity_, worldPoint - position());
}

Vector3 Rigidbody::position() const {
    return transform()->position();
}

void Rigidbody::setPosition(Vector3 position) {
    if (!CheckFinite(*this, "position", position)) return;
    transform()->setPosition(position);
}

Quaternion Rigidbody::rotation() const {
    return transform()->rotation();
}

void Rigidbody::setRotation(Quaternion rotation) {
    if (!CheckFinite(*this, "rotation", rotation)) return;
    transform()->setRotation(glm::normalize(rotation));
}

// A second call before the target is used replaces the first; targets do not add up.
void Rigidbody::MovePosition(Vector3 position) {
    if (!CheckFinite(*this, "MovePosition target", position)) return;
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (!CheckFinite(*this, "MoveRotation target", rotation)) return;
    moveRotation_ = glm::normalize(rotation);
    hasMoveRotation_ = true;
}

// Calls add up in two sums, one for forces and one for impulses. The modes that ignore mass are
// multiplied by it here, so an acceleration of 3 on a mass of 2 adds 6. The mass is the one at the
// time of the call; a later setMass does not rescale what is waiting. A bad vector is logged even
// on a kinematic body, as that check runs first.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!CheckFinite(*this, "force", force) || isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingForce_ += force * mass_;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += force;
            break;
        case ForceMode::VelocityChange:
            pendingImpulse_ += force * mass_;
            break;
    }
}

// Uses the rotation at the time of the call, so turning the body afterwards does not turn the
// force already added.
void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

// Each mode has its own sum, unlike in AddForce: turning depends on the inertia, not on the mass
// alone, so the mass-free modes cannot be converted here.
void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!CheckFinite(*this, "torque", torque) || isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            pendingTorque_ += torque;
            break;
        case ForceMode::Acceleration:
            pendingAngularAcceleration_ += torque;
            break;
        case ForceMode::Impulse:
            pendingAngularImpulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            pendingAngularVelocityChange_ += torque;
            break;
    }
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!CheckFinite(*this, "force", force) || !CheckFinite(*this, "force position", position) ||
        isKinematic_) {
        return;
    }
    // The mode turns the force into a force or an impulse; the same quantity gives the turn about the
    // centre of mass.
    const bool scaledByMass = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    // Scaling comes before the cross product so that the push and the turn stay in proportion. A
    // force of 10 along x applied 2 above the origin gives a torque of -20 about z.
    const Vector3 applied = scaledByMass ? force * mass_ : force;
    const Vector3 arm = position - this->position();
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        pendingForce_ += applied;
        pendingTorque_ += glm::cross(arm, applied);
    } else {
        pendingImpulse_ += applied;
        pendingAngularImpulse_ += glm::cross(arm, applied);
    }
}

// Sleep and WakeUp cancel each other, so the last call wins. Neither touches sleeping_, so
// IsSleeping does not change at once.
void Rigidbody::Sleep() {
    sleepRequested_ = true;
    wakeRequested_ = false;
}

void Rigidbody::WakeUp() {
    wakeRequested_ = true;
    sleepRequested_ = false;
}

}  // namespace engine
