/*
 * Runs two displays, a gesture overlay that fades and a message box that opens and closes.
 * Requests with a delay wait in a coroutine and then reach the same Apply method as immediate
 * ones. The displays share this object's coroutines, and ApplyToggle stops them all, so a gesture
 * change also drops pending messages, while a message stops nothing. Scene references are checked
 * before use, so a partly wired teacher still does what it can.
 */
#include "game/tutorial/TutorialManager.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace game {

void TutorialManager::Awake() {
    if (engine::CanvasGroup* group = gesturesCanvasGroup.get()) group->setAlpha(0);
    // The message animator stays off until the first SimpleMessage turns it on.
    if (engine::Animator* animator = customMessageAnimator.get()) animator->setEnabled(false);
    if (engine::GameObject* background = customMessageParentBG.get()) background->SetActive(false);
}

const std::string& TutorialManager::GetParameter(TutorialPhases tutorialPhase) const {
    switch (tutorialPhase) {
        case TutorialPhases::SWIPE_RIGHT:
            return swipeRightHash;
        case TutorialPhases::TAP_TAP:
            return tapTapHash;
        case TutorialPhases::HOLD:
            return holdHash;
        case TutorialPhases::HOLD_OR_TAP:
            return holdOrTapHash;
        // Shares the default branch, so a value outside the enum still yields a usable trigger.
        case TutorialPhases::SWIPE_UP:
        default:
            return swipeUpHash;
    }
}

// ---- gesture overlay ----------------------------------------------------------------------------

void TutorialManager::ToggleGestureTutorial(TutorialPhases tutorialPhase, bool show, float fadeTime,
                                            float delay, const std::string& customText) {
    // Until the delay ends, an immediate toggle cancels this one: a show asked for with 0.5 s of
    // delay never appears if a hide comes after 0.2 s.
    if (delay > 0) {
        StartCoroutine(DelayedToggle(tutorialPhase, show, fadeTime, delay, customText));
        return;
    }
    ApplyToggle(tutorialPhase, show, fadeTime, customText);
}

void TutorialManager::ApplyToggle(TutorialPhases tutorialPhase, bool show, float fadeTime,
                                  const std::string& customText) {
    // Must come before the new fade starts; otherwise an unfinished fade would go on writing the
    // same alpha against it.
    StopAllCoroutines();
    if (!show) {
        StartCoroutine(ChangeCanvasGroupAlpha(0, fadeTime));
        return;
    }
    if (engine::Text* caption = gesturesText.get())
        caption->setText(customText.empty() ? std::string(kDefaultCaption) : customText);
    StartCoroutine(ChangeCanvasGroupAlpha(1, fadeTime));
    // Recorded before the animator check, so the name is kept even when there is no animator to
    // play it. Hiding returns earlier and leaves the last one in place.
    lastGestureTrigger_ = GetParameter(tutorialPhase);
    if (engine::Animator* animator = gesturesAnimator.get(); animator && animator->hasController()) {
        animator->Reset();
        animator->SetTrigger(lastGestureTrigger_);
    }
}

// The text is taken by value because the caller's string may be gone by the time the wait ends;
// DelayedMessage does the same.
engine::Routine TutorialManager::DelayedToggle(TutorialPhases tutorialPhase, bool show, float fadeTime,
                                               float delay, std::string customText) {
    co_await engine::WaitForSeconds{delay};
    // Stops this routine too; it ends at its next wait, and there is none.
    ApplyToggle(tutorialPhase, show, fadeTime, customText);
}

engine::Routine TutorialManager::ChangeCanvasGroupAlpha(float alphaTarget, float time) {
    engine::CanvasGroup* group = gesturesCanvasGroup.get();
    if (group == nullptr) co_return;
    // Starting from the current alpha lets a fade take over from an interrupted one without a
    // jump. Going from 0.4 to 0 over 0.5 s, the alpha after 0.25 s is 0.4 + 0.5 × (0 - 0.4) = 0.2.
    const float start = group->alpha();
    float elapsed = 0;
    // A time of 0 skips the loop, which avoids the division by zero and sets the target alpha at
    // once.
    while (elapsed < time) {
        elapsed += engine::Time::deltaTime();
        if (!gesturesCanvasGroup) co_return;
        group->setAlpha(start + std::clamp(elapsed / time, 0.0f, 1.0f) * (alphaTarget - start));
        co_await engine::NextFrame{};
    }
    if (engine::CanvasGroup* still = gesturesCanvasGroup.get()) still->setAlpha(alphaTarget);
}

// ---- message box --------------------------------------------------------------------------------

void TutorialManager::SimpleMessage(bool show, const std::string& message, float delay) {
    if (engine::Animator* animator = customMessageAnimator.get()) animator->setEnabled(true);
    if (delay > 0) {
        StartCoroutine(DelayedMessage(show, message, delay));
        return;
    }
    ApplyMessage(show, message);
}

engine::Routine TutorialManager::DelayedMessage(bool show, std::string message, float delay) {
    co_await engine::WaitForSeconds{delay};
    ApplyMessage(show, message);
}

void TutorialManager::ApplyMessage(bool show, const std::string& message) {
    engine::GameObject* background = customMessageParentBG.get();
    if (show) {
        if (engine::Text* label = messageText.get()) label->setText(message);
        // A message already up only changes its text; the show animation is not replayed.
        if (background != nullptr && background->activeSelf()) return;
    }
    // A hide always gets this far, even when the box is already closed; only a show over an open
    // box returns above and leaves the last trigger unchanged.
    lastMessageTrigger_ = show ? showMessageHash : hideMessageHash;
    engine::Animator* animator = customMessageAnimator.get();
    if (animator != nullptr && animator->hasController()) {
        animator->Reset();
        animator->SetTrigger(lastMessageTrigger_);
        return;
    }
    if (background != nullptr) background->SetActive(show);
}

}  // namespace game
