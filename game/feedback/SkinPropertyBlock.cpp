/*
 * Animates a value kept in the component and copies it into the renderer's override block at each
 * tween step. Hurt and XpEffect hand a start colour to Flash, whose tween drives WriteEmission;
 * Dead builds its own tween, which drives WriteSaturation. Awake has to run first, since both
 * writers do nothing while no renderer is known.
 */
#include "game/feedback/SkinPropertyBlock.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

namespace game {

void SkinPropertyBlock::Awake() {
    _renderer = GetComponent<engine::Renderer>();
    _propBlock.Clear();
    if (!_renderer)
        engine::Log::Error("[ERROR] SkinPropertyBlock on " + name() + " has no renderer to flash");
}

void SkinPropertyBlock::Hurt() {
    Flash(engine::Color::White(), kHurtDuration, false);
}

void SkinPropertyBlock::XpEffect() {
    Flash(engine::Color(1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f), kXpDuration, true);
}

void SkinPropertyBlock::Dead() {
    blinkTween.Kill(false);
    blinkTween = engine::Tweens::FromTo<float>(
                     [this](float value) {
                         deadFloat = value;
                         WriteSaturation();
                     },
                     0.0f, -1.0f, kDeadDuration)
                     .SetTarget(this);
}

void SkinPropertyBlock::Flash(engine::Color from, float duration, bool inExpo) {
    blinkTween.Kill(false);
    // The tween's getter reads its start value from blinkColor, so the colour is stored before the
    // tween is built.
    blinkColor = from;
    engine::Tween& tween = engine::Tweens::To<engine::Color>([this] { return blinkColor; },
                                                             [this](engine::Color value) {
                                                                 blinkColor = value;
                                                                 WriteEmission();
                                                             },
                                                             engine::Color::Black(), duration);
    tween.SetTarget(this);
    // In-expo keeps the glow near full strength at first and drops it towards the end.
    if (inExpo) tween.SetEase(engine::Ease::InExpo);
    blinkTween = tween;
}

void SkinPropertyBlock::WriteEmission() {
    // The renderer is held weakly and looked up at each step, so a tween that outlasts it still
    // moves blinkColor but writes nothing.
    engine::Renderer* target = _renderer.get();
    if (target == nullptr) return;
    target->GetPropertyBlock(_propBlock);
    _propBlock.SetColor(kEmissionProperty, blinkColor);
    target->SetPropertyBlock(_propBlock);
}

void SkinPropertyBlock::WriteSaturation() {
    engine::Renderer* target = _renderer.get();
    if (target == nullptr) return;
    target->GetPropertyBlock(_propBlock);
    _propBlock.SetFloat(kSaturationProperty, deadFloat);
    target->SetPropertyBlock(_propBlock);
}

}  // namespace game
