// A small world-space text ("+25") taken from the TextFeedbackPool: it shows its text, plays its
// canned animation once, and goes back to the pool when the animation ends.
//
// The animation is the object's clip player (its default clip), looked up at creation; its end
// event calls Despawn. A template whose clip player has no clip shows nothing and goes straight
// back, so a broken template cannot keep texts out of the pool.
#pragma once

#include <string>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {
class ClipPlayer;
class Text;
}  // namespace engine

namespace game {

class TextFeedbackPool;

class TextFeedback : public engine::Component {
  public:
    // Finds the clip player and, when the template set none, the first label below; wires the
    // clip's end to Despawn; then deactivates the object, since every copy starts idle.
    void Awake() override;

    // Sets the label, activates the object and plays the default clip from its start, once (a
    // clip marked as looping would never end and never give the text back).
    void Init(const std::string& text);
    // Stops the animation, deactivates the object and hands it back to its pool. Once per show:
    // a text already idle is left alone, so a second call can never put it on the idle list twice.
    void Despawn();

    // True between Init and Despawn.
    bool isShowing() const { return showing_; }

    // Scene data: the rich-text label in the world.
    engine::WeakRef<engine::Text> moneyText;
    // Found at creation.
    engine::WeakRef<engine::ClipPlayer> myAnimation;

  private:
    friend class TextFeedbackPool;
    // The pool that made this copy, set by it; held weakly, as the pool may go first.
    engine::WeakRef<TextFeedbackPool> pool_;
    bool showing_ = false;
};

}  // namespace game
