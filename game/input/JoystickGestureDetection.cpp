/*
 * Runs each pointer event and each frame as one cycle: read the record from joystickData, pass it
 * through a subclass hook, and write the result back. The hooks find the pointer's movement in
 * delta and share _targetJoyStickValue with the easing helpers. Without joystickData the hooks
 * still run, on a default record, and their result is dropped.
 */
#include "game/input/JoystickGestureDetection.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace game {

void JoystickGestureDetection::Awake() {
    _rectTransform = engine::RectTransform::Require(*gameObject());
    _rectTransform->setPivot({0.5f, 0.5f});
}

JoystickInput JoystickGestureDetection::CurrentRecord() const {
    JoystickInput input;
    if (joystickData) joystickData->TryGetValue(input);
    return input;
}

void JoystickGestureDetection::Write(const JoystickInput& input) {
    if (joystickData) joystickData->SetValue(input);
}

void JoystickGestureDetection::Update() {
    Write(OnUpdate(CurrentRecord()));
}

std::optional<engine::Vector2> JoystickGestureDetection::LocalPosition(
    const engine::PointerEventData& eventData) const {
    if (_rectTransform == nullptr) return std::nullopt;
    engine::Vector2 local{0, 0};
    if (!engine::RectTransform::ScreenPointToLocalPointInRectangle(*_rectTransform, eventData.position,
                                                                   local))
        return std::nullopt;
    return local;
}

void JoystickGestureDetection::OnPointerDown(engine::PointerEventData& eventData) {
    // Cleared before the position is checked, so a press that cannot be converted does not inherit
    // the last one's drag.
    pressHasSteered_ = false;
    const std::optional<engine::Vector2> p = LocalPosition(eventData);
    if (!p) return;
    delta = *p - previousPosition;
    Write(OnStart(eventData, CurrentRecord()));
    previousPosition = *p;
}

void JoystickGestureDetection::OnDrag(engine::PointerEventData& eventData) {
    // The event system sends drags only once the press has moved past its drag distance.
    pressHasSteered_ = true;
    const std::optional<engine::Vector2> p = LocalPosition(eventData);
    if (!p) return;
    // previousPosition moves on only after the hook, which therefore sees the old point along with
    // the step: from (10, 0) to (14, 3), delta is (4, 3).
    delta = *p - previousPosition;
    Write(OnMove(eventData, CurrentRecord()));
    previousPosition = *p;
}

void JoystickGestureDetection::OnPointerUp(engine::PointerEventData& eventData) {
    Write(OnEnd(eventData, CurrentRecord()));
}

bool JoystickGestureDetection::Arrived(const JoystickInput& input) const {
    const engine::Vector2 gap = _targetJoyStickValue - input.joystick;
    return glm::dot(gap, gap) < kArrivedSqrDistance;
}

JoystickInput JoystickGestureDetection::EaseTowardTarget(JoystickInput input) const {
    if (Arrived(input)) return input;
    // With a damping of 0.75 a gap of 0.8 shrinks to 0.6, then 0.45. The share is per frame, not
    // per second, so easing speeds up with the frame rate.
    input.joystick += (_targetJoyStickValue - input.joystick) * engine::math::Clamp01(1.0f - damping);
    return input;
}

engine::Vector2 JoystickGestureDetection::OverRadius(engine::Vector2 offset, float radius) {
    return radius > 0 ? offset / radius : engine::Vector2{0, 0};
}

engine::Vector2 JoystickGestureDetection::ClampToUnit(engine::Vector2 v) {
    const float length = glm::length(v);
    // (3, 4) has length 5 and becomes (0.6, 0.8). Shorter vectors pass unchanged, so a zero vector
    // is never divided by its length.
    return length > 1.0f ? v / length : v;
}

}  // namespace game
