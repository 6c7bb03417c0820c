#include "game/flow/StateTransition.h"

namespace game {

// An empty condition entry holds nothing to check, so it does not block the transition.
bool StateTransition::ShouldTransition() const {
    for (const auto& condition : transitionConditions)
        if (condition && !condition->Value()) return false;
    return true;
}

void StateTransition::Initialize() {
    for (const auto& condition : transitionConditions)
        if (condition) condition->Initialize();
}

}  // namespace game
