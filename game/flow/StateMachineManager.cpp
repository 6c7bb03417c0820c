/*
 * Ties a runner's lifetime to the component: Start creates it, Update drives it and OnDestroy
 * releases it.
 */
#include "game/flow/StateMachineManager.h"

#include "engine/core/Log.h"

namespace game {

void StateMachineManager::Start() {
    if (!description) return;
    if (!description->_startingState) {
        engine::Log::Error("The State Machine \"" + description->Name() + "\" needs a starting state.");
        return;
    }
    // The constructor enters the starting state before the assignment, so runner() is still null
    // inside those enter handlers.
    _runner = std::make_unique<StateMachineRunner>(description);
}

void StateMachineManager::Update() {
    if (_runner) _runner->CheckAutomaticTransitions();
}

void StateMachineManager::OnDestroy() {
    _runner.reset();
}

}  // namespace game
