// Not placed in the shipped level yet; tested on its own.
// The full-screen hit flash: a screen-covering image whose opacity follows a designer's curve for
// a moment, then drops back to nothing. Scenes wire it to whatever should flash the screen.
//
// A self-creating scene singleton: Instance() always yields one. A created one has no image (it
// shows nothing) but flashes its opacity group all the same, so callers never need to check.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/TweenHandle.h"
#include "game/core/Singleton.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

namespace game {

class HitFXCanvas : public Singleton<HitFXCanvas> {
  public:
    // The curve a scene that sets none gets: up to full opacity in the first quarter of the flash,
    // back down over the rest.
    static engine::AnimationCurve DefaultCurve();

    // At creation: takes the object's opacity group (adding one when there is none) and hides it.
    void Awake() override;

    // Colours the image `color`, then from opacity 0 tweens the opacity toward 1 over `time`
    // seconds of scaled time with `curve` as the easing (so the curve's shape is the flash); when
    // that ends the opacity is 0 again. A flash already running is stopped where it is and this one
    // starts from 0; the stopped one never clears the new one.
    void TemporaryHit(engine::Color color, float time);

    // True while a flash is running.
    bool isFlashing() const { return flashTween_.IsActive(); }

    // Scene data.
    engine::AnimationCurve curve = DefaultCurve();
    engine::WeakRef<engine::Image> blurIMG;
    engine::WeakRef<engine::CanvasGroup> canvasGroup;

  private:
    engine::TweenHandle flashTween_;
};

}  // namespace game
