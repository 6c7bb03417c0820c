/*
 * Shows an interactive element's state by tinting a graphic. Pointer events only set flags; the
 * state is derived from them whenever it is asked for, and Update fades the tint towards that
 * state's colour. Changes in interactability thus show without any notification.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::InteractionAllowed(*gameObject());
}

// The order sets the priority: a press outranks hovering, so dragging off the element while
// holding still reads as Pressed.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::TargetTint() const {
    Color c = colors_.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            c = colors_.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors_.pressedColor;
            break;
        case SelectionState::Disabled:
            c = colors_.disabledColor;
            break;
    }
    return c * colors_.colorMultiplier;
}

void Selectable::Awake() {
    // A target assigned earlier is kept; with none found either, tinting is skipped.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    // Enabling shows the state at once; only later changes fade.
    if (Graphic* g = targetGraphic_.get(); g != nullptr && transition_ == Transition::ColorTint) {
        g->setTint(TargetTint());
        // Recording the target here keeps the next Update from seeing a change and starting a
        // fade.
        fadeTo_ = g->tint();
        fading_ = false;
    }
}

void Selectable::OnDisable() {
    // Clearing the flags keeps a press or hover cut short by disabling from reappearing on
    // enabling.
    pointerInside_ = false;
    pointerDown_ = false;
    fading_ = false;
    if (Graphic* g = targetGraphic_.get(); g != nullptr && transition_ == Transition::ColorTint) {
        g->setTint(colors_.disabledColor * colors_.colorMultiplier);
        fadeTo_ = g->tint();
    }
}

void Selectable::Update() {
    Graphic* g = targetGraphic_.get();
    if (g == nullptr || transition_ != Transition::ColorTint) return;
    const Color target = TargetTint();
    if (!(target == fadeTo_)) {
        // Starting from the tint now shown lets a fade interrupted halfway turn without a jump.
        fadeFrom_ = g->tint();
        fadeTo_ = target;
        fadeElapsed_ = 0;
        fading_ = true;
    }
    if (!fading_) return;
    fadeElapsed_ += Time::unscaledDeltaTime();
    // With a duration of 0.1, 0.025 elapsed gives 0.25; a zero duration finishes in this same
    // update.
    const float t = colors_.fadeDuration > 0 ? fadeElapsed_ / colors_.fadeDuration : 1.0f;
    g->setTint(math::Lerp(fadeFrom_, fadeTo_, t));
    if (t >= 1) fading_ = false;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    // Mirrors the filter in OnPointerDown, so releasing the right button does not end a left
    // press.
    if (eventData.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}

}  // namespace engine
