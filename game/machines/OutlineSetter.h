// The selection look of one drilling machine: its outline, white while the crowd is selected and
// invisible otherwise, and the part of the machine that bounces when the crowd is selected. It
// drives the engine outline effect on the machine.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {
class Outline;
class Transform;
}  // namespace engine

namespace game {

class OutlineSetter : public engine::Component {
  public:
    static constexpr engine::Color kSelectedColor{1, 1, 1, 1};
    static constexpr engine::Color kHiddenColor{0, 0, 0, 0};
    // Outline widths the machine is given, in pixels of a 960-pixel-high screen (the outline
    // scales them with the real one). Wide enough that a selected crowd reads at a glance on a
    // phone, where a machine is some forty pixels across.
    static constexpr float kOutlineWidth = 5;
    static constexpr float kBlurWidth = 2;
    static constexpr float kReferenceHeight = 960;

    // Takes the machine's outline effect (on this object, else below it) when the scene did not
    // set one, sets its colour to transparent black and its widths to the ones above: hidden.
    void Awake() override;

    // Opaque white.
    void ActiveOutline();
    // Fully transparent black: nothing is drawn.
    void HideOutline();

    // Scene data.
    engine::WeakRef<engine::Outline> outline;
    // What the selection bounce squashes: the machine's look, below the machine itself, whose own
    // scale and turns belong to its collider and its walking. None: the machine does not bounce.
    engine::WeakRef<engine::Transform> model;

  private:
    void SetColor(engine::Color color);
};

}  // namespace game
