// The base of every game state behaviour: it announces its state being entered and left in the
// text listener table ("On" + state name + "Enter" / "Exit", the state's name as the value), so
// scene listeners can react to a state without a reference to the machine. Subclasses call the
// base first, so the announcement comes before their own steps.
#pragma once

#include <string>

#include "engine/core/WeakRef.h"
#include "game/flow/IStateBehaviour.h"

namespace game {

class BasicStateBehaviour : public IStateBehaviour {
  public:
    // The class name of the behaviour ("BasicStateBehaviour", "MenuStateBehaviour", ...).
    std::string Name() const override;
    void OnEnterState(const State& parentState) override;
    void OnExitState(const State& parentState) override;
    void Initialize(StateMachineRunner& runner) override;

    // The runner that last initialised this behaviour; null before that and once that runner
    // is gone (its scene unloaded), so a behaviour never reaches a dead machine.
    StateMachineRunner* Runner() const { return runner_.get(); }

  private:
    engine::WeakRef<StateMachineRunner> runner_;
};

}  // namespace game
