// The glow of one object that flashes on feedback (a fracture piece, or any renderer a scene wants
// to light up): a white hit flash, a yellow experience flash and a slow greying, all written into
// the renderer's own override block so the shared material is never copied or changed.
#pragma once

#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace game {

class SkinPropertyBlock : public engine::Component {
  public:
    // The shader properties the flashes drive: an additive glow colour and a saturation offset.
    static constexpr std::string_view kEmissionProperty = "_Emission";
    static constexpr std::string_view kSaturationProperty = "_HSV_S";

    // Durations in seconds of scaled time.
    static constexpr float kHurtDuration = 0.35f;
    static constexpr float kXpDuration = 0.05f;
    static constexpr float kDeadDuration = 0.95f;

    // At creation: takes this object's renderer and makes the override block the flashes reuse.
    void Awake() override;

    // Each effect first stops the running one where it is (without completing it): the three
    // share one tween slot, so a new flash always starts from its own first value.
    // White glow fading to black over 0.35 s with the default easing.
    void Hurt();
    // Yellow (1, 235/255, 4/255) glow fading to black over 0.05 s, in-expo.
    void XpEffect();
    // Saturation offset from 0 to -1 over 0.95 s with the default easing.
    void Dead();

    engine::Renderer* renderer() const { return _renderer.get(); }

    // The values being tweened.
    engine::Color blinkColor{0, 0, 0, 1};
    float deadFloat = 0;
    engine::TweenHandle blinkTween;

  private:
    void Flash(engine::Color from, float duration, bool inExpo);
    // Reads the renderer's current overrides, sets one value, writes them back, so what other
    // code put there (a tint) survives the flash.
    void WriteEmission();
    void WriteSaturation();

    engine::WeakRef<engine::Renderer> _renderer;
    engine::MaterialPropertyBlock _propBlock;
};

}  // namespace game
