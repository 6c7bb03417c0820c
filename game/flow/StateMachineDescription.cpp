/*
 * Holds the machine's data and passes transition requests on to whichever runner is registered, so
 * callers need only the description.
 */
#include "game/flow/StateMachineDescription.h"

#include <utility>

#include "game/flow/StateMachineRunner.h"

namespace game {

// The key is built from name_, not from the parameter, which has been moved from by then;
// "GameFlow" gives "OnGameFlowTransition".
StateMachineDescription::StateMachineDescription(std::string name)
    : name_(std::move(name)), transitionKey_(DataKey::Named("On" + name_ + "Transition")) {}

void StateMachineDescription::StartTransition(const std::shared_ptr<State>& newState) {
    if (StateMachineRunner* runner = _currentRunner.get()) runner->StartTransition(newState);
}

std::shared_ptr<State> StateMachineDescription::FindState(std::string_view name) const {
    auto matches = [name](const std::shared_ptr<State>& state) { return state && state->Name() == name; };
    for (const auto& state : _states)
        if (matches(state)) return state;
    if (matches(_startingState)) return _startingState;
    if (matches(_defaultState)) return _defaultState;
    // Catches states that only a transition refers to, as in a machine put together without
    // filling _states.
    for (const auto& transition : _stateTransitions) {
        if (!transition) continue;
        if (matches(transition->startState)) return transition->startState;
        if (matches(transition->endState)) return transition->endState;
    }
    return nullptr;
}

}  // namespace game
