/*
 * Drives the bar's fill with two tweens, one for the slide and one for the blink, each held by a
 * handle so that a new one can replace it. _lastCurrentPercentage is the share last asked for, not
 * the one on screen, and decides whether a new value counts as a rise.
 */
#include "game/progression/Interface_XPBAR.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace game {

void Interface_XPBAR::Init(int currentValue) {
    if (engine::Image* fill = fillImage.get()) fill->setColor(lifeBarColor);
    _lastCurrentValue = currentValue;
}

void Interface_XPBAR::SetFillAnchor(float x) const {
    if (engine::RectTransform* fill = fillImageRect.get())
        fill->setAnchorMax(engine::Vector2(x, fill->anchorMax().y));
}

void Interface_XPBAR::ResetValue() {
    // Both tweens stop before colour and anchor are set, or their next step would write over the
    // reset.
    fillTween_.Kill(false);
    blinkTween_.Kill(false);
    if (engine::Image* fill = fillImage.get()) fill->setColor(lifeBarColor);
    SetFillAnchor(0);
    _lastCurrentPercentage = 0;
    if (engine::GameObject* background = barBG.get()) {
        engine::Tweens::Kill(background->transform(), false);
        background->transform()->setLocalScale(engine::Vector3(1, 1, 1));
    }
}

void Interface_XPBAR::SetValue(float percentage) {
    // Has to come before the clamp: fmax and fmin pass over a NaN, which would turn into 0 and
    // empty the bar.
    if (std::isnan(percentage)) {
        engine::Log::Warning("[WARNING] Interface_XPBAR on " + name() +
                             ": a share that is not a number is ignored");
        return;
    }
    percentage = std::fmin(std::fmax(percentage, 0.0f), 1.0f);

    fillTween_.Kill(false);
    if (engine::RectTransform* fill = fillImageRect.get()) {
        // At the default speed of 5, a way of 0.5 takes 0.1 seconds. The slide reads its start
        // from the current anchor, so it goes on from where a stopped one left the fill.
        if (decrementSpeed > 0) {
            // The tween may outlive the fill, so its callbacks hold a weak reference and do
            // nothing once it is gone.
            engine::WeakRef<engine::RectTransform> weak(fill);
            fillTween_ =
                engine::Tweens::To<float>([weak] { return weak ? weak->anchorMax().x : 0.0f; },
                                          [weak](float x) {
                                              if (weak)
                                                  weak->setAnchorMax(engine::Vector2(x, weak->anchorMax().y));
                                          },
                                          percentage, decrementSpeed)
                    .SetSpeedBased()
                    .SetTarget(fill);
        } else {
            SetFillAnchor(percentage);
        }
    }

    // A repeated share is no rise, so it does not blink again.
    if (percentage > _lastCurrentPercentage) {
        if (engine::Image* fill = fillImage.get()) {
            blinkTween_.Kill(false);
            fill->setColor(blinkColor);
            blinkTween_ = engine::DOColor(*fill, lifeBarColor, blinkDuration);
        }
    }
    _lastCurrentPercentage = percentage;
}

}  // namespace game
