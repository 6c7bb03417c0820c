// Runs a state machine description: enters its starting state, takes automatic transitions when
// their conditions hold (one per check) and manual transitions on request.
//
// Entering a state: the current state's exit handlers run, then the new state's enter handlers,
// and only then does the new state become CurrentState (so enter handlers still see the state
// being left); then the transitions available from it are recomputed. Taking a transition first
// raises the machine's transition event, then enters the transition's end state.
//
// A transition requested while one is under way (from an enter or exit handler, or from a
// transition listener) waits in a queue and runs once the current one is complete; queued
// requests run in the order they were made, each complete before the next, and each is looked
// up from the state current when its turn comes. So every state entered is exited once, and
// CurrentState always ends as the last state entered.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/WeakRef.h"
#include "game/flow/State.h"
#include "game/flow/StateMachineDescription.h"
#include "game/flow/StateTransition.h"

namespace game {

class StateMachineRunner : public engine::Tracked {
  public:
    // Transitions one request may set off through handlers that keep asking for more; beyond it
    // the rest are dropped with an "[ERROR]" instead of the game hanging in a loop of states.
    static constexpr std::size_t kMaxChainedTransitions = 64;

    // Initialises the machine's states (each once) and transitions, becomes the runner the
    // description hands its requests to, and enters the starting state. Without a starting
    // state (StateMachineManager refuses such a machine) it stays in no state.
    explicit StateMachineRunner(std::shared_ptr<StateMachineDescription> description);
    // Once it is gone the description hands requests to no one (unless another runner took
    // over), and the behaviours it initialised see no runner.
    ~StateMachineRunner() override = default;
    StateMachineRunner(const StateMachineRunner&) = delete;
    StateMachineRunner& operator=(const StateMachineRunner&) = delete;

    const std::shared_ptr<State>& CurrentState() const { return m_currentState; }
    const StateMachineDescription& description() const { return *_stateMachineDescription; }

    // A manual transition to `newState`: the default state is reachable from every state;
    // otherwise the first transition from the current state, of a mode other than Automatic,
    // that ends in `newState`. A null state or no such transition is logged and the state stays.
    void StartTransition(const std::shared_ptr<State>& newState);
    // Takes the first automatic transition from the current state (in the description's order)
    // whose conditions all hold; at most one. True when one was taken. Does nothing while a
    // transition is under way.
    bool CheckAutomaticTransitions();

    // Whether a transition is under way (handlers are running).
    bool inTransition() const { return inTransition_; }

  private:
    void RunRequest(const std::shared_ptr<State>& newState);
    void RunQueued();
    void TakeTransition(const StateTransition& transition);
    void SetCurrentState(const std::shared_ptr<State>& state);
    void InitializeState(const std::shared_ptr<State>& state);

    std::shared_ptr<StateMachineDescription> _stateMachineDescription;
    std::shared_ptr<State> m_currentState;
    // Views of the description's transitions from the current state, in its order.
    std::vector<std::shared_ptr<StateTransition>> _availableTransitions;
    std::vector<std::shared_ptr<StateTransition>> _availableAutomaticTransitions;
    std::vector<std::shared_ptr<StateTransition>> _availableManualTransitions;
    std::vector<const State*> _initializedStates;

    bool inTransition_ = false;
    std::deque<std::shared_ptr<State>> queued_;
};

}  // namespace game
