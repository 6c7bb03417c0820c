/*
 * While enabled, listens for the play state's enter event and passes it on to the tutorial manager
 * as GameStart.
 */
#include "game/scenes/OnboardingStart.h"

#include "engine/core/Delegate.h"
#include "game/core/EventProvider.h"
#include "game/flow/State.h"
#include "game/tutorial/OnboardingTutorialManager.h"

namespace game {

namespace {
using Listener = EventProvider<std::string>::Callback;
}

void OnboardingStart::OnEnable() {
    if (playState)
        EventProvider<std::string>::Subscribe(playState->EnterEventKey(),
                                              Listener(this, &OnboardingStart::OnPlayEntered));
}

void OnboardingStart::OnDisable() {
    if (playState)
        EventProvider<std::string>::Unsubscribe(playState->EnterEventKey(),
                                                Listener(this, &OnboardingStart::OnPlayEntered));
}

// Runs at each entering of the state, not just the first; the name is ignored because the event
// key already selects the state.
void OnboardingStart::OnPlayEntered(std::string /*stateName*/) {
    OnboardingTutorialManager::Instance()->GameStart();
}

}  // namespace game
