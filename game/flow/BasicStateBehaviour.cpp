#include "game/flow/BasicStateBehaviour.h"

#include <typeinfo>

#include "engine/core/TypeName.h"
#include "game/core/EventProvider.h"
#include "game/flow/State.h"
#include "game/flow/StateMachineRunner.h"

namespace game {

std::string BasicStateBehaviour::Name() const {
    return engine::TypeNameOf(typeid(*this));
}

// Raised in the listener table only: nothing is stored, so entering the same state again is
// announced again (a value write of an equal text would notify nobody).
void BasicStateBehaviour::OnEnterState(const State& parentState) {
    EventProvider<std::string>::Notify(parentState.EnterEventKey(), parentState.Name());
}

void BasicStateBehaviour::OnExitState(const State& parentState) {
    EventProvider<std::string>::Notify(parentState.ExitEventKey(), parentState.Name());
}

void BasicStateBehaviour::Initialize(StateMachineRunner& runner) {
    runner_ = &runner;
}

}  // namespace game
