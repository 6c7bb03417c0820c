/*
 * Raises onClick for left-button clicks while the button is interactable, ignoring all others.
 */
#include "engine/ui/Button.h"

#include "engine/ui/PointerEventData.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    onClick_.Invoke();
}

}  // namespace engine
