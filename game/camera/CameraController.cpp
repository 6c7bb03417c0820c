#include "game/camera/CameraController.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"

namespace game {

float CameraController::GetHeightWidthRatio() const {
    return static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
}

engine::Vector2 CameraController::NormalisedActivePosition() const {
    if (activeTouchId < 0) return {0, 0};
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        if (touch.fingerId == activeTouchId)
            return {touch.position.x / static_cast<float>(engine::Screen::width()),
                    touch.position.y / static_cast<float>(engine::Screen::height())};
    }
    return {0, 0};
}

bool CameraController::StartsOnInterface(const engine::Touch& touch) {
    engine::EventSystem* events = engine::EventSystem::current();
    return events != nullptr && !events->RaycastAll(touch.position).empty();
}

bool CameraController::ReadTouches() {
    const int count = engine::Input::touchCount();
    if (count == 1) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                hasMoveDuringClick = false;
                // A press that starts on the interface (the joystick, a button) is the
                // interface's: steering the avatar must not slide the board along.
                if (StartsOnInterface(touch)) {
                    activeTouchId = -1;
                    break;
                }
                activeTouchId = touch.fingerId;
                lastInputPosition = NormalisedActivePosition();
                break;
            case engine::TouchPhase::Moved:
                if (touch.fingerId == activeTouchId) {
                    const engine::Vector2 position = NormalisedActivePosition();
                    const engine::Vector2 d = position - lastInputPosition;
                    inputPositionDifference = d;
                    lastInputPosition = position;
                    // The sum, not the length: a step of equal opposite parts is not a move.
                    if (std::abs(d.x + d.y) > kMoveThreshold) hasMoveDuringClick = true;
                    MoveTargetPoint(d);
                }
                break;
            case engine::TouchPhase::Ended:
                if (touch.fingerId == activeTouchId) activeTouchId = -1;
                break;
            default:
                break;
        }
        return false;
    }
    if (count >= 2) {
        for (int i = 0; i < count; ++i) {
            if (engine::Input::GetTouch(i).fingerId == activeTouchId) {
                lastInputPosition = NormalisedActivePosition();
                return true;
            }
        }
        activeTouchId = -1;
    }
    return false;
}

void CameraController::FixedUpdate() {
    if (touchesReadFrame_ != engine::Time::frameCount()) {
        touchesReadFrame_ = engine::Time::frameCount();
        glideHeld_ = ReadTouches();
    }
    if (glideHeld_) return;
    UpdateTargetPointMove();
}

void CameraController::Update() {
    if (touchesReadFrame_ == engine::Time::frameCount()) return;
    // Frozen time has no physics steps at all: the pan stays frozen with it.
    if (engine::Time::timeScale() <= 0) return;
    touchesReadFrame_ = engine::Time::frameCount();
    glideHeld_ = ReadTouches();
}

void CameraController::MoveTargetPoint(engine::Vector2 d) {
    engine::GameObject* point = cameraTargetPoint.get();
    if (point == nullptr) return;
    const engine::Transform* t = point->transform();
    const float a = GetHeightWidthRatio();
    const float s = mouseMoveSensitivity;
    // The pan is a physics-step rule; a frame without a step moves by one step's worth.
    const float step = engine::Time::fixedDeltaTime();
    targetPos_cameraTargetPoint = t->position() - (t->right() * (s / a) * d.x * step * 10.0f +
                                                   t->forward() * s * heightFactor * d.y * step * 10.0f);
    headingSet_ = true;
}

void CameraController::UpdateTargetPointMove() {
    engine::GameObject* point = cameraTargetPoint.get();
    if (point == nullptr) return;
    engine::Transform* t = point->transform();
    // Before any drag the heading is the point's own place, so a scene that puts the point
    // elsewhere does not see it slide to the origin.
    if (!headingSet_) {
        targetPos_cameraTargetPoint = t->position();
        headingSet_ = true;
    }
    targetPos_cameraTargetPoint.x = std::clamp(targetPos_cameraTargetPoint.x, -squareLimit, squareLimit);
    targetPos_cameraTargetPoint.z = std::clamp(targetPos_cameraTargetPoint.z, -squareLimit, squareLimit);
    const float fraction = engine::math::Clamp01(engine::Time::unscaledDeltaTime() * kGlideSharpness);
    t->setPosition(engine::math::Lerp(t->position(), targetPos_cameraTargetPoint, fraction));
}

}  // namespace game
