// Which requests a state transition answers: the runner's check of every frame, a manual request,
// or both.
#pragma once

namespace game {

enum class TransitionMode : int {
    Automatic = 0,
    Manual = 1,
    AutomaticAndManual = 2,
};

}  // namespace game
