// The avatar's movement controller: it drives the avatar's physics body from the on-screen
// joystick, relative to the heading of the main camera, turns the avatar smoothly toward where it
// goes and keeps it on the playing field.
#pragma once

#include <limits>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "game/core/TransformScriptableData.h"
#include "game/core/Vector3ScriptableData.h"
#include "game/input/JoystickData.h"

namespace engine {
class Camera;
class Rigidbody;
}  // namespace engine

namespace game {

class PlayerController : public engine::Component {
  public:
    // At creation: writes the avatar's object into playerTransform, takes the first physics body
    // of the avatar and its children, and remembers the main camera.
    void Awake() override;
    // Each frame: the target velocity from the stick turned by the camera's yaw, the smoothed
    // target rotation, the shared position and the animator's speed.
    void Update() override;
    // Each physics step, while active: the target velocity as a mass-independent acceleration
    // and the body's rotation set to the target rotation.
    void FixedUpdate() override;

    // When false the avatar is not driven: no force, no turning, zero target velocity.
    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }

    // The animator's "Velocity" parameter as last computed: the body's speed times
    // animationVelocityFactor. The avatar has no animator of its own yet; this is what it reads.
    float animatorVelocity() const { return animatorVelocity_; }

    // The acceleration that gives a body with linear `drag` (1/s, > 0) a steady speed of `pace`
    // (units/s) under physics steps of `step` seconds. The physics damps the velocity by
    // 1 / (1 + drag * step) each step before adding acceleration * step, so the steady speed is
    // acceleration * (1 + drag * step) / drag; the ground's friction takes a little off it.
    static float AccelerationForPace(float pace, float drag, float step);

    // Scene data.
    std::shared_ptr<JoystickData> joystickData;
    std::shared_ptr<Vector3ScriptableData> playerPosition;
    std::shared_ptr<TransformScriptableData> playerTransform;
    // Use only the stick's direction, so a small deflection moves at full speed.
    bool normalized = false;
    // Target acceleration at full deflection, in world units per second squared.
    float speed = 100;
    float animationVelocityFactor = 1;
    // The first body of the avatar and its children (found at creation when not set).
    engine::WeakRef<engine::Rigidbody> body;
    // The main camera (found at creation, or later while there is none).
    engine::WeakRef<engine::Camera> mainCam;
    // The playing field, as corners on the world's x and z (a vector's y is z here): the avatar's
    // position is held within it and it is not pushed past its edges, so it can always be found
    // again. Unbounded unless the scene sets it.
    engine::Vector2 fieldMin{-std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    engine::Vector2 fieldMax{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};

    // State.
    engine::Vector3 targetVelocity{0, 0, 0};
    // All zero until the avatar first moves: the body then stays unturned.
    engine::Quaternion targetRotation{0, 0, 0, 0};
    engine::Vector2 inputDirection{0, 0};
    bool active = true;

    // With normalized, sticks this short or shorter have no direction and give no movement.
    static constexpr float kMinimumDirectionLength = 0.00001f;
    // Target velocities this short or shorter leave the target rotation alone, so a resting stick
    // does not spin the avatar toward noise.
    static constexpr float kRotationThreshold = 0.1f;
    // Per second, the share of the remaining turn the target rotation closes (times frame time).
    static constexpr float kRotationSharpness = 10;

  private:
    // The yaw of the main camera in degrees; 0 without a camera.
    float CameraYaw();
    // Brings the avatar back onto the field and takes away the velocity that points off it.
    void KeepInsideField();

    float animatorVelocity_ = 0;
};

}  // namespace game
