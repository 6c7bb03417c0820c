// A button handler that shows how scene wiring drives the gesture overlay: the first press
// schedules a swipe-up gesture a second later, the next hides it at once.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class TutorialTriggerExample : public engine::Component {
  public:
    bool check = false;

    void OKAY();
};

}  // namespace game
