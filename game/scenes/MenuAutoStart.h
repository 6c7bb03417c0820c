// Until the menu has a screen to tap, entering the Menu state goes straight on into play. The
// request is made from the state's enter announcement, so it waits for the entering to finish,
// as any request made while a transition is under way does.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace game {

class State;

class MenuAutoStart : public engine::Component {
  public:
    // Set by the scene builder: the state whose entering starts play.
    std::shared_ptr<const State> menuState;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnMenuEntered(std::string stateName);
};

}  // namespace game
