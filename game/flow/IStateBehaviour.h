// What a state runs when it is entered and left: the game's screens and phases hang their work on
// these (show a layer, open a window). A state calls its behaviours in list order.
#pragma once

#include <string>

namespace game {

class State;
class StateMachineRunner;

class IStateBehaviour {
  public:
    virtual ~IStateBehaviour() = default;

    virtual std::string Name() const = 0;
    // `parentState` is the state that lists this behaviour. While enter handlers run, the
    // runner's CurrentState is still the state being left.
    virtual void OnEnterState(const State& parentState) = 0;
    virtual void OnExitState(const State& parentState) = 0;
    // Once per runner that works on a machine listing this behaviour, before the first state is
    // entered.
    virtual void Initialize(StateMachineRunner& runner) = 0;
};

}  // namespace game
