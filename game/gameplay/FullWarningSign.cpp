/*
 * Fades the sign in or out through its opacity group and bounces it on either call. Both calls go
 * through Show, which keeps the running fade in fadeTween_ so that the next call can stop it.
 * Awake has to come first, since it finds the group and makes the sign start invisible.
 */
#include "game/gameplay/FullWarningSign.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/gameplay/FastTweenAnimation.h"

namespace game {

void FullWarningSign::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (engine::CanvasGroup* group = canvasGroup.get())
        group->setAlpha(0);
    else
        engine::Log::Warning("[WARNING] FullWarningSign on " + name() +
                             " has no opacity group; it will not fade");
}

void FullWarningSign::Display() {
    Show(1);
}

void FullWarningSign::Hide() {
    Show(0);
}

void FullWarningSign::Show(float alpha) {
    FastTweenAnimation::BounceAnimation(*transform(), kBounceAmplitude, kBounceSeconds);
    // A fade still running toward the other end would fight this one.
    fadeTween_.Kill(false);
    engine::CanvasGroup* group = canvasGroup.get();
    if (group == nullptr) return;
    // Weak, so a group destroyed mid-fade is skipped. The fade starts from the current opacity:
    // hiding at 0.4 runs from 0.4 to 0.
    engine::WeakRef<engine::CanvasGroup> weak(group);
    fadeTween_ = engine::Tweens::To<float>([weak] { return weak ? weak->alpha() : 0.0f; },
                                           [weak](float value) {
                                               if (weak) weak->setAlpha(value);
                                           },
                                           alpha, kFadeSeconds)
                     .SetTarget(group);
}

}  // namespace game
