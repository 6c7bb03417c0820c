#include "game/avatar/PlayerController.h"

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

    if (playerPosition) playerPosition->Set(*transform());

    const engine::Rigidbody* rigidbody = body.get();
    animatorVelocity_ =
        (rigidbody == nullptr ? 0.0f : glm::length(rigidbody->velocity())) * animationVelocityFactor;
}

void PlayerController::FixedUpdate() {
    if (!active) return;
    engine::Rigidbody* rigidbody = body.get();
    if (rigidbody == nullptr) return;
    rigidbody->AddForce(targetVelocity, engine::ForceMode::Acceleration);
    const float length = glm::length(targetRotation);
    rigidbody->setRotation(length < std::numeric_limits<float>::denorm_min() ? engine::math::Identity()
                                                                             : targetRotation / length);
}

}  // namespace game
