// Not placed in the shipped level yet; tested on its own.
// A floating damage number: a life bar takes one from its pool at every hit it shows, and the
// number punches, rises, fades and goes back to the pool that made it.
#pragma once

#include <string>

#include "engine/core/WeakRef.h"
#include "engine/pool/IPoolable.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

class DamageFeedback : public engine::Component, public engine::IPoolable {
  public:
    // Timings in seconds of scaled time; distances in local units.
    static constexpr float kPunch = 1.4f;
    static constexpr float kPunchSeconds = 0.25f;
    static constexpr int kPunchVibrato = 1;
    static constexpr float kPunchElasticity = 1;
    static constexpr float kRiseHeight = 0.4f;
    static constexpr float kRiseSeconds = 0.8f;
    static constexpr float kFadeDelaySeconds = 0.5f;
    static constexpr float kFadeSeconds = 0.3f;

    // Takes the object's own label and opacity group when the template did not set them.
    void Awake() override;

    // The text of a life or damage amount: whole numbers in the 32-bit range as integers ("3",
    // "100000"), others as the shortest text that reads back to them ("2.5", "1e+10").
    static std::string ValueToText(float value);

    // Shows ValueToText(value), stops what the
    // number was still doing, puts it at its parent's origin at scale (1, 1, 1), punches the scale
    // by 1.4 on every axis over 0.25 s (vibrato 1, elasticity 1), raises it 0.4 over 0.8 s
    // (out-expo) and, at opacity 1, fades it to 0 over 0.3 s after 0.5 s. When the fade ends the
    // number goes back to the pool that made it; a number made without a pool is left faded.
    void Spawn(float value);

    // Taken back early (a hidden life bar returning its numbers): the running tweens go, so the
    // fade cannot send the number back a second time.
    void OnDespawn() override;

    // Scene data.
    engine::WeakRef<engine::Text> text;
    engine::WeakRef<engine::CanvasGroup> canvasGroup;

  private:
    void StopTweens();
    void ReturnToPool();

    engine::TweenHandle riseTween_;
    engine::TweenHandle fadeTween_;
};

}  // namespace game
