/*
 * Replays one scene object as a pop-up message: Awake hides it, and each ToggleText call stops the
 * old tweens by their target, resets the object and starts again, so no handles are kept.
 */
#include "game/feedback/PlayerTextFeedback.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

namespace game {

void PlayerTextFeedback::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!stringText) stringText = GetComponentInChildren<engine::Text>(true);
    if (engine::CanvasGroup* group = canvasGroup.get())
        group->setAlpha(0);
    else
        engine::Log::Warning("[WARNING] PlayerTextFeedback on " + name() +
                             " has no opacity group; its messages will not fade");
}

void PlayerTextFeedback::ToggleText(const std::string& text) {
    if (engine::Text* label = stringText.get())
        label->setText(text);
    else
        engine::Log::Warning("[WARNING] PlayerTextFeedback on " + name() + " has no label to show '" + text +
                             "' with");

    engine::Transform& t = *transform();
    // Stopped tweens leave the object partway, so the kill comes first and the reset after it;
    // otherwise an old rise could still move the message.
    engine::Tweens::Kill(&t, false);
    t.setLocalPosition(kRestPosition);
    t.setLocalScale(engine::Vector3(1, 1, 1));
    engine::DOPunchScale(t, engine::Vector3(kPunchScale, kPunchScale, kPunchScale), kPunchSeconds, 1, 1);
    // An absolute end, so the rise always ends 2 above the rest position whatever moved it before
    // the tween's first step.
    engine::DOLocalMoveY(t, kRestPosition.y + kRiseHeight, kRiseSeconds).SetEase(engine::Ease::InExpo);

    engine::CanvasGroup* group = canvasGroup.get();
    if (group == nullptr) return;
    engine::Tweens::Kill(group, false);
    group->setAlpha(1);
    // The fade runs from 0.7 to 1.0 s while the rise ends at 0.8 s, at height 6 + 2 = 8, so the
    // message spends its last 0.2 s fading in place.
    engine::DOFade(*group, 0.0f, kFadeSeconds).SetDelay(kFadeDelaySeconds);
}

}  // namespace game
