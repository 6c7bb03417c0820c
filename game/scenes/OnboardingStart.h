// Entering play starts the onboarding tutorial's guided first session: play is entered by a tap
// on the menu, after the scene's first frame, so the crowd the tutorial points at is there. The
// state's enter announcement is listened to, so the state machine knows nothing of the tutorial.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace game {

class State;

class OnboardingStart : public engine::Component {
  public:
    // Set by the scene builder: the play state.
    std::shared_ptr<const State> playState;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnPlayEntered(std::string stateName);
};

}  // namespace game
