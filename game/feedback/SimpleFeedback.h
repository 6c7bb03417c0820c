// The stone-gain label a drilling machine pops above itself on every drill hit: a bounce, a short
// rise and a fade, after which the label goes back to the stone-gain pool of PoolReference.
//
// Usage (the machine, per hit): take a label from PoolReference::StoneGainFeedbackPool() 2.5 units
// above the machine, as its child, then call Animate() on the label's SimpleFeedback. The label's
// text and look belong to the pooled template; this component only moves and fades it.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/pool/IPoolable.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class SimpleFeedback : public engine::Component, public engine::IPoolable {
  public:
    // Timings in seconds of scaled time; distances in local units.
    static constexpr float kBounceAmplitude = 0.2f;
    static constexpr float kBounceSeconds = 0.15f;
    static constexpr float kRiseHeight = 0.4f;
    static constexpr float kRiseSeconds = 0.8f;
    static constexpr float kFadeDelaySeconds = 0.5f;
    static constexpr float kFadeSeconds = 0.3f;
    // The label is back in its pool this long after Animate().
    static constexpr float kLifeSeconds = kFadeDelaySeconds + kFadeSeconds;

    // Takes the object's own opacity group when the template did not set one.
    void Awake() override;

    // Stops whatever the label was still doing and starts over: scale (1, 1, 1), the shared bounce
    // (0.2 over 0.15 s), a rise of the local height by 0.4 over 0.8 s (out-expo), opacity 1 and,
    // after 0.5 s, a fade to 0 over 0.3 s whose end returns the label to its pool. Calling it
    // again before the fade ends restarts everything, and the label still goes back only once.
    void Animate();

    // A label taken back by its pool before its fade ended (a full pool recycling it) drops its
    // tweens, so the old fade can never send it back a second time.
    void OnDespawn() override;

    // Scene data: the label's opacity group.
    engine::WeakRef<engine::CanvasGroup> canvasGroup;

  private:
    void StopTweens();
    // Back to PoolReference's stone-gain pool. Without that pool the error is logged and the
    // label goes back to the pool that made it, if any, so it is not lost.
    void ReturnToPool();

    engine::TweenHandle riseTween_;
    engine::TweenHandle fadeTween_;
};

}  // namespace game
