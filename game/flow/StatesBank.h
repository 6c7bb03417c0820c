// The four states scene controls switch to by name through StateTransitionManager.
#pragma once

#include <memory>

#include "game/flow/State.h"

namespace game {

struct StatesBank {
    std::shared_ptr<State> menuState;
    std::shared_ptr<State> inGameState;
    std::shared_ptr<State> winState;
    std::shared_ptr<State> failState;
};

}  // namespace game
