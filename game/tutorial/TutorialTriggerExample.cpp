/*
 * Each press flips `check` and sends the teacher the call that suits the state before the flip;
 * without a TutorialManager the flip still counts.
 */
#include "game/tutorial/TutorialTriggerExample.h"

#include "game/tutorial/TutorialManager.h"

namespace game {

void TutorialTriggerExample::OKAY() {
    const bool wasShown = check;
    check = !check;
    TutorialManager* teacher = TutorialManager::Instance();
    if (teacher == nullptr) return;
    if (!wasShown)
        teacher->ToggleGestureTutorial(TutorialManager::TutorialPhases::SWIPE_UP, true, 0.5f, 1.0f, "OMG !");
    else
        teacher->ToggleGestureTutorial(TutorialManager::TutorialPhases::SWIPE_UP, false, 0.25f, 0, "");
}

}  // namespace game
