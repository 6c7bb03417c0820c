// What the EventSystem knows about one pointer (the mouse with touch 0, or another touch) and
// hands to the pointer handlers: positions in screen pixels (origin bottom-left, y up) and the
// objects involved in the current press. Object fields read as empty once those objects go.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"

namespace engine {

class GameObject;

class PointerEventData {
  public:
    enum class InputButton { Left, Right, Middle };

    // 0 for the primary pointer (the mouse's left button, which is also touch 0); a touch's
    // finger id for the other touches; -2 and -3 for the right and middle mouse buttons.
    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position{0, 0};
    // Movement since the last frame.
    Vector2 delta{0, 0};
    // Where the current (or last) press began.
    Vector2 pressPosition{0, 0};
    // Whether the current press has moved past the drag threshold.
    bool dragging = false;
    // Cleared once the press becomes a drag: its release is then no click.
    bool eligibleForClick = false;
    // Presses in quick succession on the same object (double taps count 2).
    int clickCount = 0;
    double clickTime = 0;

    // The topmost graphic's object under the pointer this frame, and at the press.
    WeakRef<GameObject> pointerCurrentRaycast;
    WeakRef<GameObject> pointerPressRaycast;
    // The object the pointer is over (the hit itself), and every object it is inside.
    WeakRef<GameObject> pointerEnter;
    std::vector<WeakRef<GameObject>> hovered;
    // The object that took the press (its down handler, or else its click handler), the raw hit
    // at the press, and the object that receives the drag.
    WeakRef<GameObject> pointerPress;
    WeakRef<GameObject> rawPointerPress;
    WeakRef<GameObject> pointerDrag;

    // True while the button or finger is down.
    bool pressed = false;
};

}  // namespace engine
