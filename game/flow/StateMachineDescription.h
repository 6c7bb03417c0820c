// A state machine as data: its transitions, its starting and default states, and the runner that
// currently works on it, to which requests made through the description go.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WeakRef.h"
#include "game/core/DataKey.h"
#include "game/flow/State.h"
#include "game/flow/StateTransition.h"

namespace game {

class StateMachineRunner;

class StateMachineDescription {
  public:
    explicit StateMachineDescription(std::string name = {});
    StateMachineDescription(const StateMachineDescription&) = delete;
    StateMachineDescription& operator=(const StateMachineDescription&) = delete;

    const std::string& Name() const { return name_; }

    // Hands the request to the current runner; does nothing while no runner works on the
    // machine (none started yet, or the scene of the last one was unloaded).
    void StartTransition(const std::shared_ptr<State>& newState);

    // The runner working on this machine, or null.
    StateMachineRunner* currentRunner() const { return _currentRunner.get(); }

    // The state of that name among the listed states, the starting and default states and the
    // transitions' states; null when there is none.
    std::shared_ptr<State> FindState(std::string_view name) const;

    // "On" + Name + "Transition", the key of the transition event.
    const DataKey& TransitionEventKey() const { return transitionKey_; }

    // Editor data.
    std::vector<std::shared_ptr<StateTransition>> _stateTransitions;
    std::shared_ptr<State> _startingState;
    // Reachable from every state by a manual request.
    std::shared_ptr<State> _defaultState;
    // Every state the machine was made with, also those no transition names (lookups only).
    std::vector<std::shared_ptr<State>> _states;

  private:
    friend class StateMachineRunner;

    std::string name_;
    DataKey transitionKey_;
    // A weak reference: it reads as empty once the runner is gone, so a request made after its
    // scene was unloaded does nothing instead of reaching a destroyed runner.
    engine::WeakRef<StateMachineRunner> _currentRunner;
};

}  // namespace game
