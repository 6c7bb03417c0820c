#include "game/flow/State.h"

#include <utility>

namespace game {

State::State(std::string name)
    : name_(std::move(name)),
      enterKey_(DataKey::Named("On" + name_ + "Enter")),
      exitKey_(DataKey::Named("On" + name_ + "Exit")) {}

// The list is copied first: a behaviour may change the state's list while it runs, and the
// behaviours called are those listed when the call began.
void State::OnEnterState() const {
    const auto behaviours = stateBehaviours;
    for (const auto& behaviour : behaviours)
        if (behaviour) behaviour->OnEnterState(*this);
}

void State::OnExitState() const {
    const auto behaviours = stateBehaviours;
    for (const auto& behaviour : behaviours)
        if (behaviour) behaviour->OnExitState(*this);
}

void State::Initialize(StateMachineRunner& runner) const {
    const auto behaviours = stateBehaviours;
    for (const auto& behaviour : behaviours)
        if (behaviour) behaviour->Initialize(runner);
}

}  // namespace game
