// One condition of a state transition: the transition is taken when all of its conditions hold.
#pragma once

namespace game {

class IStateMachineTransitionCompare {
  public:
    virtual ~IStateMachineTransitionCompare() = default;
    // Whether the condition holds now; read at every check.
    virtual bool Value() const = 0;
    // Once when the runner starts.
    virtual void Initialize() = 0;
};

}  // namespace game
