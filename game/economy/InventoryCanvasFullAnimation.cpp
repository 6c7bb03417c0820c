/*
 * Bounces the panel and fades its label to red and back, the return fade being chained to the
 * first one's completion and aiming at the colour Awake captured.
 */
#include "game/economy/InventoryCanvasFullAnimation.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/core/FastTweenAnimation.h"

namespace game {

namespace {
engine::Tween& FadeLabel(engine::Text& label, engine::Color to, float seconds) {
    return engine::DOColor(label, to, seconds).SetEase(engine::Ease::OutQuad);
}
}  // namespace

void InventoryCanvasFullAnimation::Awake() {
    if (engine::Text* label = inventoryText.get()) initialColor = label->color();
}

void InventoryCanvasFullAnimation::Animate() {
    // A missing panel costs just the bounce; the label below still flashes.
    if (engine::RectTransform* panel = inventoryRectTransform.get())
        FastTweenAnimation::BounceAnimation(*panel->transform(), kBounceAmplitude, kBounceSeconds);
    else
        engine::Log::Warning("[WARNING] InventoryCanvasFullAnimation has no inventory panel");

    engine::Text* label = inventoryText.get();
    if (label == nullptr) {
        engine::Log::Warning("[WARNING] InventoryCanvasFullAnimation has no inventory label");
        return;
    }
    // The callback runs half a second later, when the label may be gone, so it holds a weak
    // reference and its own copy of the colour instead of this component.
    engine::WeakRef<engine::Text> weak(label);
    const engine::Color back = initialColor;
    FadeLabel(*label, kFullColor, kFadeSeconds).OnComplete([weak, back]() {
        if (engine::Text* text = weak.get()) FadeLabel(*text, back, kFadeSeconds);
    });
}

}  // namespace game
