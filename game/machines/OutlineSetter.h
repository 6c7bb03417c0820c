// The selection outline of one drilling machine: white while the crowd is selected, invisible
// otherwise. It drives the engine outline effect on the machine.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {
class Outline;
}

namespace game {

class OutlineSetter : public engine::Component {
  public:
    static constexpr engine::Color kSelectedColor{1, 1, 1, 1};
    static constexpr engine::Color kHiddenColor{0, 0, 0, 0};
    // Outline widths the machine is given, in pixels.
    static constexpr float kOutlineWidth = 1;
    static constexpr float kBlurWidth = 0;

    // Takes the machine's outline effect (on this object, else below it) when the scene did not
    // set one, sets its colour to transparent black, its width to 1 and its blur to 0: hidden.
    void Awake() override;

    // Opaque white.
    void ActiveOutline();
    // Fully transparent black: nothing is drawn.
    void HideOutline();

    // Scene data.
    engine::WeakRef<engine::Outline> outline;

  private:
    void SetColor(engine::Color color);
};

}  // namespace game
