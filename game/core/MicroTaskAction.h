// Not placed in the shipped level yet; tested on its own.
// A data asset that relays the start and end of a small task: components raise it and others
// listen to it without knowing each other.
#pragma once

#include "engine/scene/GameObject.h"
#include "game/core/CallbackSet.h"

namespace game {

class MicroTaskAction {
  public:
    // The object the task concerns and a number the raiser chooses (a duration, a share).
    CallbackSet<engine::GameObject*, float> onMicroTaskStart;
    CallbackSet<> onMicroTaskEnd;
};

}  // namespace game
