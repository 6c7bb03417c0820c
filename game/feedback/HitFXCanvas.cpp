/*
 * Drives one opacity group along a curve to flash the screen; Awake finds or adds that group, and
 * TemporaryHit restarts the flash on it.
 */
#include "game/feedback/HitFXCanvas.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"

namespace game {

engine::AnimationCurve HitFXCanvas::DefaultCurve() {
    return engine::AnimationCurve(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
}

void HitFXCanvas::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    // A singleton made on demand has an empty object; the flash still needs a group to drive.
    if (!canvasGroup) canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    canvasGroup->setAlpha(0);
}

void HitFXCanvas::TemporaryHit(engine::Color color, float time) {
    if (engine::Image* image = blurIMG.get()) image->setColor(color);
    engine::CanvasGroup* group = canvasGroup.get();
    if (group == nullptr) return;
    group->setAlpha(0);
    flashTween_.Kill(false);
    engine::Tweens::Kill(group, false);

    engine::WeakRef<engine::CanvasGroup> weak(group);
    // The end value is 1, so the opacity equals the curve's value: with DefaultCurve and a time of
    // 0.4 it peaks at 0.1 s. The completion step clears it even when a scene's curve does not end
    // at 0.
    flashTween_ = engine::DOFade(*group, 1.0f, time).SetEase(curve).OnComplete([weak] {
        if (weak) weak->setAlpha(0);
    });
}

}  // namespace game
