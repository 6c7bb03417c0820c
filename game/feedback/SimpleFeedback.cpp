/*
 * Runs one pooled label through a bounce, a rise and a fade, then hands it back. Animate expects
 * the label to be placed already, since it resets scale and opacity but not position. StopTweens
 * runs before a new start and on despawn, so an old fade cannot reach ReturnToPool later.
 */
#include "game/feedback/SimpleFeedback.h"

#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Pool.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"
#include "game/core/FastTweenAnimation.h"
#include "game/core/PoolReference.h"

namespace game {

void SimpleFeedback::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!canvasGroup)
        engine::Log::Warning("[WARNING] SimpleFeedback on " + name() +
                             " has no opacity group; it will not fade");
}

void SimpleFeedback::StopTweens() {
    // The bounce leaves no handle here, so only this kill by transform can reach it.
    engine::Tweens::Kill(transform(), false);
    riseTween_.Kill(false);
    fadeTween_.Kill(false);
    if (engine::CanvasGroup* group = canvasGroup.get()) engine::Tweens::Kill(group, false);
}

void SimpleFeedback::Animate() {
    StopTweens();
    engine::Transform& t = *transform();
    t.setLocalScale(engine::Vector3(1, 1, 1));
    FastTweenAnimation::BounceAnimation(t, kBounceAmplitude, kBounceSeconds);
    // The rise counts from the current height: a label placed at local height 2.5 ends at 2.9, and
    // a restart partway up adds 0.4 from there.
    riseTween_ =
        engine::DOLocalMoveY(t, kRiseHeight, kRiseSeconds).SetRelative().SetEase(engine::Ease::OutExpo);

    engine::WeakRef<SimpleFeedback> self(this);
    auto returnToPool = [self] {
        if (SimpleFeedback* feedback = self.get()) feedback->ReturnToPool();
    };
    engine::CanvasGroup* group = canvasGroup.get();
    if (group == nullptr) {
        // Nothing to fade, but the label must still go back when its fade would have ended.
        fadeTween_ = engine::Tweens::DelayedCall(kLifeSeconds, returnToPool, false).SetTarget(this);
        return;
    }
    // A reused label still has the opacity its last fade left.
    group->setAlpha(1);
    fadeTween_ =
        engine::DOFade(*group, 0.0f, kFadeSeconds).SetDelay(kFadeDelaySeconds).OnComplete(returnToPool);
}

void SimpleFeedback::OnDespawn() {
    StopTweens();
}

void SimpleFeedback::ReturnToPool() {
    engine::GameObject* label = gameObject();
    // The pool that made the label is asked for only when there is no stone-gain pool; with
    // neither, the label stays where it is.
    if (engine::ObjectPool* pool = PoolReference::StoneGainFeedbackPool()) {
        pool->Despawn(label);
        return;
    }
    engine::Log::Error("[ERROR] SimpleFeedback: no stone-gain pool to return " + label->name() + " to");
    if (engine::ObjectPool* own = engine::Pool::OwnerOf(label)) own->Despawn(label);
}

}  // namespace game
