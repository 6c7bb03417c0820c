// A pressable element: a click (press and release on it without a drag) raises onClick, which a
// scene builder wires to its targets, while the button is interactable.
#pragma once

#include "engine/core/SceneEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  public:
    SceneEvent<>& onClick() { return onClick_; }

    void OnPointerClick(PointerEventData& eventData) override;

  private:
    SceneEvent<> onClick_;
};

}  // namespace engine
