// Not placed in the shipped level yet; tested on its own.
// A life bar that scenes put over anything with life: a fill that slides to the new share of life
// and blinks, a trailing fill that follows after a pause, the life as text, and a damage number
// from a pool for each hit it is told about.
//
// Fields are scene data; the bar's rectangles are driven through their right anchor, so a fill
// laid out from anchor x 0 to 1 shows its share by anchorMax.x.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"
#include "game/core/ObjectPoolRef.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

class LifeFeedbackController : public engine::Component {
  public:
    // Seconds of scaled time.
    static constexpr float kFadeSeconds = 0.2f;

    // At creation: the bar is hidden (opacity 0) and the fill takes lifeBarColor.
    void Awake() override;

    // Fill colour lifeBarColor; `currentLife` becomes the remembered life and is shown as text.
    void Init(float currentLife);
    // Slides the fill's right anchor to `percentage` (a share, 0 to 1) at decrementSpeed anchor
    // units per second; flashes the fill blinkColor and back to lifeBarColor over blinkDuration;
    // after delayedFillDelay slides the trailing fill there at the same speed; shows currentLife.
    // With `withFeedback`, a damage number from damageFeedbackPoolRef's pool at
    // damageFeedbackPoint (as its child) shows |currentLife - remembered life|. Then currentLife
    // is remembered. Each slide or flash replaces the one still running on the same rectangle.
    void SetLife(float percentage, float currentLife, bool withFeedback);
    // Fades the bar in over 0.2 s.
    void Show();
    // After `delay` seconds fades the bar out over 0.2 s, then returns every damage number still
    // under damageFeedbackPoint to the pool.
    void Hide(float delay);

    float lastCurrentLife() const { return _lastCurrentLife; }

    // Scene data.
    std::shared_ptr<ObjectPoolRef> damageFeedbackPoolRef;
    engine::WeakRef<engine::Transform> damageFeedbackPoint;
    engine::WeakRef<engine::Image> barBG;
    engine::WeakRef<engine::RectTransform> fillImageRect;
    engine::WeakRef<engine::Image> fillImage;
    engine::WeakRef<engine::RectTransform> delayedFillImageRect;
    engine::WeakRef<engine::CanvasGroup> canvasGroup;
    engine::WeakRef<engine::Text> lifeText;
    engine::Color lifeBarColor = engine::Color::White();
    engine::Color blinkColor = engine::Color::White();
    float blinkDuration = 0.3f;     // seconds
    float decrementSpeed = 5;       // anchor units per second
    float delayedFillDelay = 0.5f;  // seconds

  private:
    // The damage pool, or null with an "[ERROR]" naming what is missing.
    engine::ObjectPool* DamagePool() const;
    void ShowLife(float life);
    void SpawnDamageNumber(float amount);
    void ReturnDamageNumbers();

    float _lastCurrentLife = 0;
    engine::TweenHandle fillTween_;
    engine::TweenHandle blinkTween_;
    engine::TweenHandle delayedFillTween_;
    engine::TweenHandle fadeTween_;
};

}  // namespace game
