#include "game/ui/UITouchAreaListener.h"

namespace game {

// A disabled area hears nothing: the event system still reaches a disabled component's object.
void UITouchAreaListener::OnPointerDown(engine::PointerEventData&) {
    if (isActiveAndEnabled()) onPointerDown_.Invoke();
}
void UITouchAreaListener::OnPointerUp(engine::PointerEventData&) {
    if (isActiveAndEnabled()) onPointerUp_.Invoke();
}
void UITouchAreaListener::OnPointerClick(engine::PointerEventData&) {
    if (isActiveAndEnabled()) onTapped_.Invoke();
}

}  // namespace game
