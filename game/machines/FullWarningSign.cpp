/*
 * Shows and hides the sign by one shared path that differs only in the opacity it fades to. The
 * running fade is remembered, so a new call replaces it rather than competing with it.
 */
#include "game/machines/FullWarningSign.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"
#include "game/core/FastTweenAnimation.h"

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
    // Tested after the bounce, so a sign without an opacity group still bounces.
    if (group == nullptr) return;
    fadeTween_ = engine::DOFade(*group, alpha, kFadeSeconds);
}

}  // namespace game
