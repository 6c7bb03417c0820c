// One state of a state machine (menu, play, shop, ...): a named data asset holding the
// behaviours that run as the state is entered and left.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/core/DataKey.h"
#include "game/flow/IStateBehaviour.h"

namespace game {

class StateMachineRunner;

class State {
  public:
    explicit State(std::string name = {});
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    const std::string& Name() const { return name_; }

    // OnEnterState / OnExitState / Initialize of each behaviour in list order, with this state
    // as their parent. Empty entries are skipped.
    void OnEnterState() const;
    void OnExitState() const;
    void Initialize(StateMachineRunner& runner) const;

    // "On" + Name + "Enter" and "On" + Name + "Exit": the keys its behaviours raise in the text
    // listener table. Built once, as every transition raises them.
    const DataKey& EnterEventKey() const { return enterKey_; }
    const DataKey& ExitEventKey() const { return exitKey_; }

    // Editor data.
    std::vector<std::shared_ptr<IStateBehaviour>> stateBehaviours;

  private:
    std::string name_;
    DataKey enterKey_;
    DataKey exitKey_;
};

}  // namespace game
