// A body the simulation moves: mass, velocity, forces and torques, gravity and drag, a kinematic
// switch. The colliders on its object and on descendants without a body of their own make its shape.
//
// A dynamic body drives its transform: after each physics step the transform takes the body's pose.
// Writing the transform (or setPosition / setRotation) teleports the body at the next step. A
// kinematic body follows its transform and pushes dynamic bodies out of its way; forces do not move it.
// Forces, torques and impulses act at the next physics step (velocity() shows their effect after it).
// The centre of mass is the transform's origin.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, spread over the step (mass counts)
    Acceleration,    // m/s², spread over the step (mass ignored)
    Impulse,         // N·s, all at once (mass counts)
    VelocityChange,  // m/s, all at once (mass ignored)
};

// Axes the simulation may not move or turn the body along (world axes).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody : public Component, private TransformListener {
  public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // Kilograms, above 0. Default 1.
    float mass() const { return mass_; }
    void setMass(float mass);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    // Off: the body neither collides nor touches triggers (queries still see its colliders).
    bool detectCollisions() const { return detectCollisions_; }
    void setDetectCollisions(bool detect);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // Linear drag in 1/s, at least 0: each step the velocity shrinks by 1 / (1 + drag · step). Default 0.
    float drag() const { return drag_; }
    void setDrag(float drag);
    // The same for the angular velocity. Default 0.05.
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    // The angular speed the simulation lets the body reach, rad/s. Default 7.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float radiansPerSecond);
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints constraints);
    bool freezeRotation() const { return HasConstraint(constraints_, RigidbodyConstraints::FreezeRotation); }
    void setFreezeRotation(bool freeze);

    // World velocity in m/s, as of the last physics step or the last write.
    Vector3 velocity() const { return velocity_; }
    void setVelocity(Vector3 velocity);
    // World angular velocity in radians per second (as physics engines keep it), axis times rate.
    Vector3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(Vector3 radiansPerSecond);
    // Velocity of a world point carried by the body.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // The body's pose is its transform's; these write the transform at once.
    Vector3 position() const;
    void setPosition(Vector3 position);
    Quaternion rotation() const;
    void setRotation(Quaternion rotation);
    // Moves to the pose at the next physics step: a kinematic body travels there, sweeping dynamic
    // bodies along; a dynamic one is placed there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // The force given in the body's own axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Torque in N·m (Force), rad/s² (Acceleration), N·m·s (Impulse) or rad/s (VelocityChange).
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force plus the torque it gives about the centre of mass.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);

    // A resting body sleeps until something touches it, a force acts on it or it is woken.
    bool IsSleeping() const { return sleeping_; }
    void Sleep();
    void WakeUp();

  protected:
    void OnEnable() final;
    void OnDisable() final;

  private:
    friend class PhysicsWorld;
    void OnTransformMoved(Transform& transform) override;
    void SettingsChanged();
    void Leave();
    // The world is going before the body: forget it without calling it.
    void WorldGone();

    float mass_ = 1;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    bool useGravity_ = true;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

    Vector3 velocity_{0, 0, 0};
    Vector3 angularVelocity_{0, 0, 0};
    bool sleeping_ = false;

    // Waiting for the next step, all in world space.
    Vector3 pendingForce_{0, 0, 0};                // N
    Vector3 pendingTorque_{0, 0, 0};               // N·m
    Vector3 pendingImpulse_{0, 0, 0};              // N·s
    Vector3 pendingAngularImpulse_{0, 0, 0};       // N·m·s
    Vector3 pendingAngularAcceleration_{0, 0, 0};  // rad/s², turned into torque with the inertia
    Vector3 pendingAngularVelocityChange_{0, 0, 0};
    bool velocityWritten_ = false;
    bool angularVelocityWritten_ = false;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_{0, 0, 0};
    Quaternion moveRotation_{1, 0, 0, 0};
    bool sleepRequested_ = false;
    bool wakeRequested_ = false;

    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace engine
