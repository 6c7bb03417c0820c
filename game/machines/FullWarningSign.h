// The sign a drilling machine raises above itself while the stone inventory is full: it pops in
// with the shared bounce and fades in, and pops and fades out again when the machine moves on.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class FullWarningSign : public engine::Component {
  public:
    // The bounce (amplitude, seconds) and the fade (seconds), in scaled time.
    static constexpr float kBounceAmplitude = 0.1f;
    static constexpr float kBounceSeconds = 0.15f;
    static constexpr float kFadeSeconds = 0.3f;

    // Takes the object's own opacity group when the scene did not set one, and hides it (opacity 0).
    void Awake() override;

    // The bounce, and a fade of the opacity to 1 over 0.3 s.
    void Display();
    // The bounce, and a fade of the opacity to 0 over 0.3 s.
    void Hide();

    // Scene data.
    engine::WeakRef<engine::CanvasGroup> canvasGroup;

  private:
    void Show(float alpha);

    engine::TweenHandle fadeTween_;
};

}  // namespace game
