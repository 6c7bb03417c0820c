// The on-screen teacher: a gesture overlay (an animated gesture with a caption, faded in and out)
// and a separate pop-up message box for short texts. The onboarding drives it; scene wiring may
// too.
//
// Every routine it runs (delayed toggles, delayed messages, fades) belongs to its object, and any
// toggle that takes effect stops all of them first: a pending delayed message hide is cancelled
// by a later gesture toggle, so a caller that must be sure a message closes schedules the hide
// on its own routine instead.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/WeakRef.h"
#include "engine/routine/Routine.h"
#include "game/core/Singleton.h"

namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class TutorialManager : public Singleton<TutorialManager> {
  public:
    enum class TutorialPhases { SWIPE_UP = 0, SWIPE_RIGHT = 1, TAP_TAP = 2, HOLD = 3, HOLD_OR_TAP = 4 };

    // The caption shown when a gesture is shown with an empty text.
    static constexpr std::string_view kDefaultCaption = "SWIPE UP !";

    // Animator of the gesture overlay; receives the gesture triggers.
    engine::WeakRef<engine::Animator> gesturesAnimator;
    // Animator of the message box. Its "showMessage" animation is expected to activate the
    // background and "hideMessage" to deactivate it; with no animator, or one without a
    // controller, the manager does that itself so the box still opens and closes.
    engine::WeakRef<engine::Animator> customMessageAnimator;
    engine::WeakRef<engine::Text> gesturesText;
    engine::WeakRef<engine::Text> messageText;
    // Its opacity (0 to 1) shows or hides the whole gesture overlay.
    engine::WeakRef<engine::CanvasGroup> gesturesCanvasGroup;
    // While active, a message counts as on screen.
    engine::WeakRef<engine::GameObject> customMessageParentBG;

    // Trigger identifiers, one per gesture, and the message box's two.
    const std::string swipeUpHash = "swipeUp";
    const std::string swipeRightHash = "swipeRight";
    const std::string tapTapHash = "tapTap";
    const std::string holdHash = "hold";
    const std::string holdOrTapHash = "holdOrTap";
    const std::string showMessageHash = "showMessage";
    const std::string hideMessageHash = "hideMessage";

    // Shows or hides the overlay. `fadeTime` and `delay` are seconds of scaled time [>= 0]; with a
    // delay the toggle is scheduled and nothing running is stopped until it fires.
    void ToggleGestureTutorial(TutorialPhases tutorialPhase, bool show, float fadeTime, float delay,
                               const std::string& customText);
    // Shows or hides the message box; `delay` in seconds of scaled time. A delayed message stops
    // nothing, so a delayed hide also closes a message shown after it was asked for.
    void SimpleMessage(bool show, const std::string& message, float delay);
    // The trigger identifier of `tutorialPhase`; values outside the list count as SWIPE_UP.
    const std::string& GetParameter(TutorialPhases tutorialPhase) const;

    // The last gesture and message triggers fired (empty before the first), for tools and tests
    // that have no animation to look at.
    const std::string& lastGestureTrigger() const { return lastGestureTrigger_; }
    const std::string& lastMessageTrigger() const { return lastMessageTrigger_; }

    void Awake() override;

  private:
    void ApplyToggle(TutorialPhases tutorialPhase, bool show, float fadeTime, const std::string& customText);
    void ApplyMessage(bool show, const std::string& message);
    engine::Routine DelayedToggle(TutorialPhases tutorialPhase, bool show, float fadeTime, float delay,
                                  std::string customText);
    engine::Routine DelayedMessage(bool show, std::string message, float delay);
    engine::Routine ChangeCanvasGroupAlpha(float alphaTarget, float time);

    std::string lastGestureTrigger_;
    std::string lastMessageTrigger_;
};

}  // namespace game
