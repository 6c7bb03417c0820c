// Switches the game's state machine to the Menu, InGame, Win or Fail state from scene controls and
// scripts, at once or after a delay in scaled game time. A self-creating scene singleton; the
// scene builder sets the manager whose machine it drives and the bank of the four states.
#pragma once

#include <memory>

#include "engine/core/WeakRef.h"
#include "engine/routine/Routine.h"
#include "game/core/Singleton.h"
#include "game/flow/State.h"
#include "game/flow/StateMachineManager.h"
#include "game/flow/StatesBank.h"

namespace game {

class StateTransitionManager : public Singleton<StateTransitionManager> {
  public:
    enum class States : int {
        Menu = 0,
        InGame = 1,
        Win = 2,
        Fail = 3,
    };

    // stateMachineManager.description.StartTransition(newState). Without a manager or a
    // description the request is logged as an "[ERROR]" and dropped.
    void SetState(const std::shared_ptr<State>& newState);
    // After `delay` seconds of scaled game time when delay > 0 (so never while the time scale is
    // 0, and never once this object is gone), else at once.
    void SetState(const std::shared_ptr<State>& newState, float delay);
    // The bank's state for the value. A value outside States is refused with an "[ERROR]" naming
    // the argument "newState" and false; true when the request was made (or scheduled).
    bool SetState(States newState);
    bool SetState(States newState, float delay);

    // Set by the scene builder.
    engine::WeakRef<StateMachineManager> stateMachineManager;
    StatesBank statesBank;

  private:
    // The bank's state of `newState`; false (and the argument error logged) for a value outside
    // the enumeration.
    bool MapState(States newState, std::shared_ptr<State>& state) const;
    engine::Routine SetStateAfter(std::shared_ptr<State> newState, float delay);
};

}  // namespace game
