#include "game/flow/StateMachineRunner.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace game {

namespace {

std::string NameOf(const std::shared_ptr<State>& state) {
    return state ? state->Name() : std::string("null");
}

}  // namespace

StateMachineRunner::StateMachineRunner(std::shared_ptr<StateMachineDescription> description)
    : _stateMachineDescription(std::move(description)) {
    StateMachineDescription& machine = *_stateMachineDescription;
    for (const auto& transition : machine._stateTransitions) {
        if (!transition) continue;
        InitializeState(transition->startState);
        InitializeState(transition->endState);
        transition->Initialize();
    }
    // States no transition names are initialised too: the default state is entered through a
    // transition made on request, and its behaviours would otherwise never learn their runner.
    InitializeState(machine._startingState);
    InitializeState(machine._defaultState);

    // Registered before the starting state is entered, so a request made by its enter handlers
    // reaches this runner (and waits for the start to complete) instead of being lost.
    machine._currentRunner = this;
    // StateMachineManager refuses a machine without a starting state; a runner made without one
    // anyway waits in no state rather than entering nothing.
    if (!machine._startingState) return;
    inTransition_ = true;
    SetCurrentState(machine._startingState);
    inTransition_ = false;
    RunQueued();
}

void StateMachineRunner::InitializeState(const std::shared_ptr<State>& state) {
    if (!state) return;
    if (std::find(_initializedStates.begin(), _initializedStates.end(), state.get()) !=
        _initializedStates.end())
        return;
    _initializedStates.push_back(state.get());
    state->Initialize(*this);
}

void StateMachineRunner::StartTransition(const std::shared_ptr<State>& newState) {
    if (inTransition_) {
        queued_.push_back(newState);
        return;
    }
    RunRequest(newState);
    RunQueued();
}

bool StateMachineRunner::CheckAutomaticTransitions() {
    // The check belongs to the frame; from inside a transition the state it would look at is
    // about to change, and the next frame looks again.
    if (inTransition_) return false;
    for (const auto& transition : _availableAutomaticTransitions) {
        if (!transition->ShouldTransition()) continue;
        // Held by a copy: entering the end state replaces the views the transition came from.
        const std::shared_ptr<StateTransition> taken = transition;
        TakeTransition(*taken);
        RunQueued();
        return true;
    }
    return false;
}

void StateMachineRunner::RunRequest(const std::shared_ptr<State>& newState) {
    if (!newState) {
        engine::Log::Error("[ERROR] Can't transition to a null state.");
        return;
    }
    const StateMachineDescription& machine = *_stateMachineDescription;
    if (newState == machine._defaultState) {
        StateTransition toDefault;
        toDefault.startState = m_currentState;
        toDefault.endState = newState;
        toDefault.transitionMode = TransitionMode::Manual;
        TakeTransition(toDefault);
        return;
    }
    for (const auto& transition : _availableManualTransitions) {
        if (transition->endState == newState) {
            const std::shared_ptr<StateTransition> taken = transition;
            TakeTransition(*taken);
            return;
        }
    }
    engine::Log::Error("[ERROR] No manual transitions found for " + NameOf(m_currentState) + " -> " +
                       newState->Name() + " in state machine: " + machine.Name() + ".");
}

void StateMachineRunner::RunQueued() {
    std::size_t ran = 0;
    while (!queued_.empty()) {
        if (++ran > kMaxChainedTransitions) {
            engine::Log::Error("[ERROR] State machine " + _stateMachineDescription->Name() + " dropped " +
                               std::to_string(queued_.size()) + " transition requests: more than " +
                               std::to_string(kMaxChainedTransitions) +
                               " followed one another from its handlers.");
            queued_.clear();
            return;
        }
        const std::shared_ptr<State> next = std::move(queued_.front());
        queued_.pop_front();
        RunRequest(next);
    }
}

void StateMachineRunner::TakeTransition(const StateTransition& transition) {
    if (!transition.endState) {
        engine::Log::Error("[ERROR] Can't transition to a null state.");
        return;
    }
    inTransition_ = true;
    TransitionListeners::Notify(_stateMachineDescription->TransitionEventKey(), transition);
    SetCurrentState(transition.endState);
    inTransition_ = false;
}

void StateMachineRunner::SetCurrentState(const std::shared_ptr<State>& state) {
    // Held by copies: handlers may ask for other transitions, which only queue, but the state
    // objects must outlive their own handlers whatever the description does meanwhile.
    const std::shared_ptr<State> previous = m_currentState;
    const std::shared_ptr<State> next = state;
    if (previous) previous->OnExitState();
    next->OnEnterState();
    m_currentState = next;

    _availableTransitions.clear();
    _availableAutomaticTransitions.clear();
    _availableManualTransitions.clear();
    for (const auto& transition : _stateMachineDescription->_stateTransitions) {
        if (!transition || transition->startState != m_currentState) continue;
        _availableTransitions.push_back(transition);
        if (transition->transitionMode != TransitionMode::Manual)
            _availableAutomaticTransitions.push_back(transition);
        if (transition->transitionMode != TransitionMode::Automatic)
            _availableManualTransitions.push_back(transition);
    }
}

}  // namespace game
