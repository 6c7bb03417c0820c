/*
 * Turns each reported change of life into bar movement, colour, text and an optional damage
 * number. Init sets the remembered life that SetLife measures the next change against, so it comes
 * first. Each kind of animation has its own tween handle, killed before a new one starts; Show and
 * Hide share one, so the later call wins. Damage numbers live as children of damageFeedbackPoint,
 * which is how Hide finds them again.
 */
#include "game/feedback/LifeFeedbackController.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/feedback/DamageFeedback.h"

namespace game {

namespace {

// A speed-based slide of a rectangle's right anchor; the rectangle is the tween's target, so a
// destroyed bar takes its slides with it.
engine::Tween& SlideRightAnchor(engine::RectTransform& rect, float to, float speed) {
    // The getter and setter outlive this call, so they hold the rectangle weakly. The speed takes
    // the place of a duration: from 1 to 0.5 at speed 5 takes 0.1 s.
    engine::WeakRef<engine::RectTransform> weak(&rect);
    return engine::Tweens::To<float>([weak] { return weak ? weak->anchorMax().x : 0.0f; },
                                     [weak](float x) {
                                         if (weak)
                                             weak->setAnchorMax(engine::Vector2(x, weak->anchorMax().y));
                                     },
                                     to, speed)
        .SetSpeedBased()
        .SetTarget(&rect);
}

}  // namespace

void LifeFeedbackController::Awake() {
    if (engine::CanvasGroup* group = canvasGroup.get()) group->setAlpha(0);
    if (engine::Image* fill = fillImage.get()) fill->setColor(lifeBarColor);
}

void LifeFeedbackController::Init(float currentLife) {
    if (engine::Image* fill = fillImage.get()) fill->setColor(lifeBarColor);
    _lastCurrentLife = currentLife;
    ShowLife(currentLife);
}

// With 100 remembered, both fills at 1 and the default settings, SetLife(0.7, 70, true) slides the
// fill 0.3 units in 0.06 s, starts the trailing fill after 0.5 s and spawns "30". The caller works
// out the share; nothing here ties it to currentLife.
void LifeFeedbackController::SetLife(float percentage, float currentLife, bool withFeedback) {
    if (engine::RectTransform* fill = fillImageRect.get()) {
        fillTween_.Kill(false);
        fillTween_ = SlideRightAnchor(*fill, percentage, decrementSpeed);
    }
    if (engine::Image* fill = fillImage.get()) {
        blinkTween_.Kill(false);
        fill->setColor(blinkColor);
        blinkTween_ = engine::DOColor(*fill, lifeBarColor, blinkDuration);
    }
    if (engine::RectTransform* trailing = delayedFillImageRect.get()) {
        // A new hit restarts the pause, so under quick hits the trailing fill waits until they
        // stop.
        delayedFillTween_.Kill(false);
        delayedFillTween_ =
            SlideRightAnchor(*trailing, percentage, decrementSpeed).SetDelay(delayedFillDelay);
    }
    ShowLife(currentLife);
    // Taken before the remembered life is replaced, or the difference would be 0. A gain of life
    // also reads as a positive number.
    if (withFeedback) SpawnDamageNumber(std::fabs(currentLife - _lastCurrentLife));
    _lastCurrentLife = currentLife;
}

void LifeFeedbackController::Show() {
    engine::CanvasGroup* group = canvasGroup.get();
    if (group == nullptr) return;
    // This also cancels a Hide that is still waiting, including its return of the numbers, which
    // then go back at the end of their own fades.
    fadeTween_.Kill(false);
    fadeTween_ = engine::DOFade(*group, 1, kFadeSeconds);
}

void LifeFeedbackController::Hide(float delay) {
    engine::WeakRef<LifeFeedbackController> self(this);
    auto returnNumbers = [self] {
        if (LifeFeedbackController* bar = self.get()) bar->ReturnDamageNumbers();
    };
    fadeTween_.Kill(false);
    engine::CanvasGroup* group = canvasGroup.get();
    if (group == nullptr) {
        fadeTween_ = engine::Tweens::DelayedCall(delay + kFadeSeconds, returnNumbers, false).SetTarget(this);
        return;
    }
    fadeTween_ = engine::DOFade(*group, 0, kFadeSeconds).SetDelay(delay).OnComplete(returnNumbers);
}

void LifeFeedbackController::ShowLife(float life) {
    if (engine::Text* text = lifeText.get()) text->setText(DamageFeedback::ValueToText(life));
}

engine::ObjectPool* LifeFeedbackController::DamagePool() const {
    if (!damageFeedbackPoolRef) {
        engine::Log::Error("[ERROR] LifeFeedbackController on " + name() + " has no damage pool reference");
        return nullptr;
    }
    engine::ObjectPool* pool = damageFeedbackPoolRef->pool.get();
    if (pool == nullptr)
        engine::Log::Error("[ERROR] LifeFeedbackController on " + name() +
                           ": its damage pool reference names no pool");
    return pool;
}

void LifeFeedbackController::SpawnDamageNumber(float amount) {
    engine::Transform* point = damageFeedbackPoint.get();
    if (point == nullptr) {
        engine::Log::Error("[ERROR] LifeFeedbackController on " + name() + " has no damage feedback point");
        return;
    }
    engine::ObjectPool* pool = DamagePool();
    if (pool == nullptr) return;
    // The point is the parent because ReturnDamageNumbers searches its children, and because
    // DamageFeedback::Spawn resets the local position to zero, which puts the number on the point.
    engine::GameObject* number = pool->Spawn(point->position(), point->rotation(), point);
    if (number == nullptr) return;
    if (DamageFeedback* feedback = number->GetComponent<DamageFeedback>())
        feedback->Spawn(amount);
    else
        engine::Log::Warning("[WARNING] LifeFeedbackController on " + name() + ": " + number->name() +
                             " has no DamageFeedback to show the damage");
}

void LifeFeedbackController::ReturnDamageNumbers() {
    engine::Transform* point = damageFeedbackPoint.get();
    if (point == nullptr) return;
    engine::ObjectPool* pool = DamagePool();
    if (pool == nullptr) return;
    // Returning moves each number out from under the point, so take the list first.
    std::vector<engine::WeakRef<engine::GameObject>> numbers;
    for (const auto& child : point->gameObject()->children())
        numbers.emplace_back(child.get());
    for (const auto& ref : numbers) {
        engine::GameObject* number = ref.get();
        // The weak reference covers a number destroyed in the meantime; IsSpawned skips children
        // that this pool does not have out.
        if (number != nullptr && pool->IsSpawned(number)) pool->Despawn(number);
    }
}

}  // namespace game
