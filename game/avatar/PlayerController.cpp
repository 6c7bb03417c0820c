#include "game/avatar/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace game {

void PlayerController::Awake() {
    if (playerTransform) playerTransform->SetValue(TransformReference(transform()));
    if (!body) body = GetComponentInChildren<engine::Rigidbody>(true);
    if (!mainCam) mainCam = engine::Camera::main();
}

float PlayerController::AccelerationForPace(float pace, float drag, float step) {
    return pace * drag / (1 + drag * step);
}

void PlayerController::KeepInsideField() {
    engine::Rigidbody* rigidbody = body.get();
    const engine::Vector3 at = rigidbody != nullptr ? rigidbody->position() : transform()->position();
    // max then min, so a field set with its corners crossed holds the avatar at fieldMax instead of
    // being undefined.
    const engine::Vector3 held{std::min(std::max(at.x, fieldMin.x), fieldMax.x), at.y,
                               std::min(std::max(at.z, fieldMin.y), fieldMax.y)};
    if (held == at) return;
    if (rigidbody == nullptr) {
        transform()->setPosition(held);
        return;
    }
    engine::Vector3 velocity = rigidbody->velocity();
    if ((held.x - at.x) * velocity.x < 0) velocity.x = 0;
    if ((held.z - at.z) * velocity.z < 0) velocity.z = 0;
    rigidbody->setPosition(held);
    rigidbody->setVelocity(velocity);
}

float PlayerController::CameraYaw() {
    // The camera may be enabled after the avatar's creation (scene order); look again until found.
    if (!mainCam) mainCam = engine::Camera::main();
    const engine::Camera* camera = mainCam.get();
    return camera == nullptr ? 0.0f : camera->transform()->eulerAngles().y;
}

void PlayerController::Update() {
    if (active) {
        engine::Vector2 v = joystickData ? joystickData->Value().joystick : engine::Vector2{0, 0};
        if (normalized) {
            const float length = glm::length(v);
            v = length > kMinimumDirectionLength ? v / length : engine::Vector2{0, 0};
        }
        const float theta = -CameraYaw() * engine::math::kDeg2Rad;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        inputDirection = {v.x * c - v.y * s, v.x * s + v.y * c};
        targetVelocity = engine::Vector3{inputDirection.x, 0, inputDirection.y} * speed;
    } else {
        inputDirection = {0, 0};
        targetVelocity = {0, 0, 0};
    }

    if (glm::length(targetVelocity) > kRotationThreshold) {
        const engine::Quaternion look = engine::math::LookRotation(targetVelocity, engine::math::kUp);
        // The first turn starts from the all-zero rotation; interpolating from it (or from any
        // unnormalised start) would bend the path, so the start is taken as a unit rotation.
        const float length = glm::length(targetRotation);
        const engine::Quaternion from =
            length > std::numeric_limits<float>::denorm_min() ? targetRotation / length : look;
        targetRotation = engine::math::Slerp(from, look, engine::Time::deltaTime() * kRotationSharpness);
    }

    // After the frame's physics steps, so the avatar is drawn and shared on the field.
    KeepInsideField();
    if (playerPosition) playerPosition->Set(*transform());

    const engine::Rigidbody* rigidbody = body.get();
    animatorVelocity_ =
        (rigidbody == nullptr ? 0.0f : glm::length(rigidbody->velocity())) * animationVelocityFactor;
}

void PlayerController::FixedUpdate() {
    KeepInsideField();
    if (!active) return;
    engine::Rigidbody* rigidbody = body.get();
    if (rigidbody == nullptr) return;
    // At an edge the push off the field is dropped, so the avatar stands still against it (and
    // slides along it) instead of stepping out and being put back every step.
    engine::Vector3 push = targetVelocity;
    const engine::Vector3 at = rigidbody->position();
    if ((at.x >= fieldMax.x && push.x > 0) || (at.x <= fieldMin.x && push.x < 0)) push.x = 0;
    if ((at.z >= fieldMax.y && push.z > 0) || (at.z <= fieldMin.y && push.z < 0)) push.z = 0;
    rigidbody->AddForce(push, engine::ForceMode::Acceleration);
    const float length = glm::length(targetRotation);
    rigidbody->setRotation(length < std::numeric_limits<float>::denorm_min() ? engine::math::Identity()
                                                                             : targetRotation / length);
}

}  // namespace game
