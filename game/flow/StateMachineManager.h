// The scene component that runs a state machine description for the life of its scene: at its
// scene start it creates the runner (which enters the starting state), each frame it lets the
// runner check the automatic transitions, and the runner goes with the component.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "game/flow/StateMachineDescription.h"
#include "game/flow/StateMachineRunner.h"

namespace game {

class StateMachineManager : public engine::Component {
  public:
    // Without a description nothing runs. Without a starting state the error
    // "The State Machine "<name>" needs a starting state." is logged and nothing runs.
    void Start() override;
    // At most one automatic transition a frame.
    void Update() override;
    void OnDestroy() override;

    // The runner, from the scene start on; null when the start found nothing to run.
    StateMachineRunner* runner() const { return _runner.get(); }

    // Set by the scene builder.
    std::shared_ptr<StateMachineDescription> description;

  private:
    std::unique_ptr<StateMachineRunner> _runner;
};

}  // namespace game
