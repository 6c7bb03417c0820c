// The experience bar: a fill that slides toward the share of the way to the next level, and
// blinks when the share grows. Placed in the interface; found through SceneSingleton.
//
// The fill is laid out from anchor x 0 to 1 inside the bar, so its right anchor is the share
// shown. Slides are speed-based: a longer way takes longer.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/tween/TweenHandle.h"
#include "game/core/SceneSingleton.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class Interface_XPBAR : public SceneSingleton<Interface_XPBAR> {
  public:
    // Fill colour lifeBarColor; `currentValue` is remembered.
    void Init(int currentValue);
    // Empties the fill at once (no slide; a running slide or blink is stopped), fill colour
    // lifeBarColor, and stops the tweens of barBG with its scale back to (1, 1, 1).
    void ResetValue();
    // Slides the fill's right anchor to `percentage` at decrementSpeed units per second, replacing
    // a slide still running. A rise also blinks the fill: blinkColor at once, back to
    // lifeBarColor over blinkDuration; a fall moves it without the blink. A decrementSpeed that is
    // not above 0 would give a slide that never arrives, so the fill then moves at once.
    // The share is clamped to [0, 1]; a value that is not a number is refused with a "[WARNING]".
    void SetValue(float percentage);

    int lastCurrentValue() const { return _lastCurrentValue; }
    float lastCurrentPercentage() const { return _lastCurrentPercentage; }

    // Scene data.
    engine::WeakRef<engine::GameObject> barBG;
    engine::WeakRef<engine::RectTransform> fillImageRect;
    engine::WeakRef<engine::Image> fillImage;
    engine::WeakRef<engine::RectTransform> delayedFillImageRect;  // not moved by the bar
    engine::Color lifeBarColor = engine::Color::White();
    engine::Color blinkColor = engine::Color::White();
    float blinkDuration = 0.3f;     // seconds of scaled time
    float decrementSpeed = 5;       // anchor units per second
    float delayedFillDelay = 0.5f;  // seconds; not used by the bar

  private:
    void SetFillAnchor(float x) const;

    int _lastCurrentValue = 0;
    float _lastCurrentPercentage = 0;
    engine::TweenHandle fillTween_;
    engine::TweenHandle blinkTween_;
};

}  // namespace game
