// The base of buttons and toggles: an interactable switch (also gated by canvas groups above) and a
// colour tint of its target graphic for the normal, highlighted, pressed and disabled states,
// faded over a short time in real time so menus work while the game is paused.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    // Seconds of real time. [Limit: >= 0]
    float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void setInteractable(bool value) { interactable_ = value; }
    // Interactable, enabled on an active object, and allowed by every canvas group above.
    bool IsInteractable() const;

    Transition transition() const { return transition_; }
    void setTransition(Transition t) { transition_ = t; }
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& colors) { colors_ = colors; }
    // The graphic tinted; the one on the same object when not set.
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void setTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }

    SelectionState currentSelectionState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

  protected:
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

  private:
    Color TargetTint() const;

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    WeakRef<Graphic> targetGraphic_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    Color fadeFrom_ = Color::White();
    Color fadeTo_ = Color::White();
    float fadeElapsed_ = 0;
    bool fading_ = false;
};

}  // namespace engine
