// A transition of a state machine: from one state to another, taken automatically when all its
// conditions hold, on request, or both (its mode). Each transition taken is announced under
// "On" + machine name + "Transition" in the transition listener table, TransitionListeners.
#pragma once

#include <memory>
#include <vector>

#include "game/core/EventProvider.h"
#include "game/flow/IStateMachineTransitionCompare.h"
#include "game/flow/State.h"
#include "game/flow/TransitionMode.h"

namespace game {

class StateTransition {
  public:
    // True when every condition holds; true for a transition without conditions.
    bool ShouldTransition() const;
    // Initialises each condition.
    void Initialize();

    // Editor data.
    std::shared_ptr<State> startState;
    std::shared_ptr<State> endState;
    TransitionMode transitionMode = TransitionMode::Automatic;
    std::vector<std::shared_ptr<IStateMachineTransitionCompare>> transitionConditions;
};

// The listener table of transitions. The transition is handed by reference and lives only for the
// call: the default-state transition is made for the request.
using TransitionListeners = EventProvider<const StateTransition&>;

}  // namespace game
