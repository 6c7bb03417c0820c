/*
 * Mirrors the shared joystick record on screen. Awake writes this object's laid-out position into
 * the record as the stick's centre and draws once; from OnEnable to OnDisable each change arrives
 * through the value's callback. The handle, background and data references are optional, and a
 * missing one just skips its part of the work.
 */
#include "game/input/UIJoystick.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UIJoystick::Awake() {
    rectTransform_ = engine::RectTransform::Require(*gameObject());
    JoystickInput input;
    // Starts from the stored record, so writing it back below replaces only the centre.
    if (joystickData) joystickData->TryGetValue(input);
    // Laid out first, so the position read is the one the anchors give now.
    rectTransform_->ForceUpdateRectTransforms();
    const engine::Vector3 local = transform()->localPosition();
    input.positionInRect = {local.x, local.y};
    if (joystickData) joystickData->SetValue(input);
    // Drawn directly, since the callback is subscribed in OnEnable and not here.
    Draw(input);
}

void UIJoystick::OnEnable() {
    if (joystickData) joystickData->OnValueChange() += JoystickData::Callback(this, &UIJoystick::Draw);
}

void UIJoystick::OnDisable() {
    // Must name the same object and method as in OnEnable, or the subscription would stay behind.
    if (joystickData) joystickData->OnValueChange() -= JoystickData::Callback(this, &UIJoystick::Draw);
}

void UIJoystick::Draw(JoystickInput input) {
    engine::RectTransform* back = background.get();
    engine::RectTransform* knob = handle.get();
    if (back != nullptr) {
        back->setSizeDelta({2 * input.radius, 2 * input.radius});
        back->transform()->setLocalEulerAngles({0, 0, input.orientationAngle});
    }
    // With radius 50 and the default factors the background is 100 wide, the handle 75, and a full
    // deflection moves the handle 50.
    if (knob != nullptr) knob->setSizeDelta({handleSize * input.radius, handleSize * input.radius});
    if (rectTransform_ != nullptr) rectTransform_->setAnchoredPosition(input.positionInRect);
    if (knob != nullptr)
        knob->transform()->setLocalPosition({handlePosition * input.joystick.x * input.radius,
                                             handlePosition * input.joystick.y * input.radius, 0});
    if (rectTransform_ != nullptr) rectTransform_->ForceUpdateRectTransforms();
    if (autoHide) {
        if (knob != nullptr) knob->gameObject()->SetActive(input.active);
        if (back != nullptr) back->gameObject()->SetActive(input.active);
    }
}

}  // namespace game
