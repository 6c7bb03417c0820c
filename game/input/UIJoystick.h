// The joystick's drawing: the stick's base and handle, placed and sized from the joystick record
// whenever it changes. It never talks to the touch area; both meet only in the JoystickData value,
// and it must sit in the touch area's local space (a child of it, anchored at its centre), since
// it places itself at the record's positionInRect.
#pragma once

#include <memory>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "game/input/JoystickData.h"

namespace engine {
class RectTransform;
}

namespace game {

class UIJoystick : public engine::Component {
  public:
    // Takes this object's rectangle, writes into the joystick value the current record with
    // positionInRect = this object's local position, and draws once.
    void Awake() override;
    // Draws every change of the joystick value while enabled.
    void OnEnable() override;
    void OnDisable() override;

    // Background size 2 radius square, handle size handleSize radius square; the background
    // turned by orientationAngle about the screen normal; this object at positionInRect; the
    // handle at handlePosition times the stick times radius; with autoHide, handle and background
    // shown only while the stick is held.
    void Draw(JoystickInput input);

    // Scene data.
    std::shared_ptr<JoystickData> joystickData;
    engine::WeakRef<engine::RectTransform> handle;
    engine::WeakRef<engine::RectTransform> background;
    // How far the handle travels, in radii at full deflection.
    float handlePosition = 1.0f;
    // The handle's side, in radii.
    float handleSize = 1.5f;
    bool autoHide = false;

  private:
    engine::RectTransform* rectTransform_ = nullptr;
};

}  // namespace game
