/*
 * Plays one pooled number from start to finish. Spawn writes the text, clears what the last use
 * left and starts the punch, rise and fade; the end of the fade calls ReturnToPool. Spawn and
 * OnDespawn both go through StopTweens, so a reused number carries no tween over.
 */
#include "game/feedback/DamageFeedback.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Pool.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/core/ValueText.h"

namespace game {

// Whole values below 2^31 in size print as integers, so 100000 gives "100000". 2.5 fails the trunc
// test and 1e10 the size test, so both go to ValueText, as do NaN and infinity.
std::string DamageFeedback::ValueToText(float value) {
    // Shortest float text turns 100000 into "1e+05"; a floating number should read as counted.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 2147483648.0f)
        return std::to_string(static_cast<long long>(value));
    return ValueText(value).value_or("");
}

void DamageFeedback::Awake() {
    if (!text) text = GetComponentInChildren<engine::Text>(true);
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!text) engine::Log::Warning("[WARNING] DamageFeedback on " + name() + " has no label");
    if (!canvasGroup)
        engine::Log::Warning("[WARNING] DamageFeedback on " + name() +
                             " has no opacity group; it will not fade");
}

void DamageFeedback::StopTweens() {
    engine::Tweens::Kill(transform(), false);
    riseTween_.Kill(false);
    fadeTween_.Kill(false);
    if (engine::CanvasGroup* group = canvasGroup.get()) engine::Tweens::Kill(group, false);
}

void DamageFeedback::Spawn(float value) {
    if (engine::Text* label = text.get()) label->setText(ValueToText(value));
    // Stopping comes before the resets: a killed tween stays where it was, and the relative rise
    // must start from height 0 to end at 0.4.
    StopTweens();
    engine::Transform& t = *transform();
    t.setLocalPosition(engine::Vector3(0, 0, 0));
    t.setLocalScale(engine::Vector3(1, 1, 1));
    engine::DOPunchScale(t, engine::Vector3(kPunch, kPunch, kPunch), kPunchSeconds, kPunchVibrato,
                         kPunchElasticity);
    riseTween_ =
        engine::DOLocalMoveY(t, kRiseHeight, kRiseSeconds).SetRelative().SetEase(engine::Ease::OutExpo);

    engine::WeakRef<DamageFeedback> self(this);
    auto returnToPool = [self] {
        if (DamageFeedback* feedback = self.get()) feedback->ReturnToPool();
    };
    engine::CanvasGroup* group = canvasGroup.get();
    if (group == nullptr) {
        // With no group to fade, a timer of 0.5 + 0.3 = 0.8 s takes the fade's place, so the
        // number still goes back to its pool.
        fadeTween_ = engine::Tweens::DelayedCall(kFadeDelaySeconds + kFadeSeconds, returnToPool, false)
                         .SetTarget(this);
        return;
    }
    group->setAlpha(1);
    fadeTween_ =
        engine::DOFade(*group, 0.0f, kFadeSeconds).SetDelay(kFadeDelaySeconds).OnComplete(returnToPool);
}

void DamageFeedback::OnDespawn() {
    StopTweens();
}

void DamageFeedback::ReturnToPool() {
    engine::GameObject* number = gameObject();
    if (engine::ObjectPool* pool = engine::Pool::OwnerOf(number)) {
        // A number that is already back in its pool is left alone.
        if (pool->IsSpawned(number)) pool->Despawn(number);
    }
}

}  // namespace game
