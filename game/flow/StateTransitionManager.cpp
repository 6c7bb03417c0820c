#include "game/flow/StateTransitionManager.h"

#include <string>

#include "engine/core/Log.h"

namespace game {

void StateTransitionManager::SetState(const std::shared_ptr<State>& newState) {
    StateMachineManager* manager = stateMachineManager.get();
    if (manager == nullptr || !manager->description) {
        engine::Log::Error("[ERROR] StateTransitionManager has no state machine to switch to " +
                           (newState ? newState->Name() : std::string("null")) +
                           ": its stateMachineManager or that manager's description is missing.");
        return;
    }
    manager->description->StartTransition(newState);
}

void StateTransitionManager::SetState(const std::shared_ptr<State>& newState, float delay) {
    if (delay > 0) {
        StartCoroutine(SetStateAfter(newState, delay));
        return;
    }
    SetState(newState);
}

bool StateTransitionManager::SetState(States newState) {
    std::shared_ptr<State> state;
    if (!MapState(newState, state)) return false;
    SetState(state);
    return true;
}

bool StateTransitionManager::SetState(States newState, float delay) {
    std::shared_ptr<State> state;
    if (!MapState(newState, state)) return false;
    SetState(state, delay);
    return true;
}

// The game does not throw, so the one argument error is a logged "[ERROR]" and a false return:
// a scene control bound to a wrong value must not take the game down, and the caller (or a test)
// still learns that nothing was asked for.
bool StateTransitionManager::MapState(States newState, std::shared_ptr<State>& state) const {
    switch (newState) {
        case States::Menu:
            state = statesBank.menuState;
            return true;
        case States::InGame:
            state = statesBank.inGameState;
            return true;
        case States::Win:
            state = statesBank.winState;
            return true;
        case States::Fail:
            state = statesBank.failState;
            return true;
    }
    engine::Log::Error("[ERROR] Argument out of range: newState is " +
                       std::to_string(static_cast<int>(newState)) +
                       ", which is no StateTransitionManager.States value (Menu, InGame, Win, Fail).");
    return false;
}

engine::Routine StateTransitionManager::SetStateAfter(std::shared_ptr<State> newState, float delay) {
    co_await engine::WaitForSeconds{delay};
    SetState(newState);
}

}  // namespace game
