/*
 * While enabled, listens for the menu state's enter event and answers it by asking the transition
 * manager for InGame.
 */
#include "game/scenes/MenuAutoStart.h"

#include "engine/core/Delegate.h"
#include "game/core/EventProvider.h"
#include "game/flow/State.h"
#include "game/flow/StateTransitionManager.h"

namespace game {

namespace {
using Listener = EventProvider<std::string>::Callback;
}

void MenuAutoStart::OnEnable() {
    if (menuState)
        EventProvider<std::string>::Subscribe(menuState->EnterEventKey(),
                                              Listener(this, &MenuAutoStart::OnMenuEntered));
}

// The key is taken from menuState again, so the state must stay the same between enabling and
// disabling, or the subscription is left behind.
void MenuAutoStart::OnDisable() {
    if (menuState)
        EventProvider<std::string>::Unsubscribe(menuState->EnterEventKey(),
                                                Listener(this, &MenuAutoStart::OnMenuEntered));
}

void MenuAutoStart::OnMenuEntered(std::string /*stateName*/) {
    StateTransitionManager::Instance()->SetState(StateTransitionManager::States::InGame);
}

}  // namespace game
