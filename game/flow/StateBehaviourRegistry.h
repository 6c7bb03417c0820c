// The state behaviours a machine's data file may name, by name. The registry knows
// "BasicStateBehaviour" from the start; the game's own behaviours register themselves as they are
// added. A factory is given the machine being read, whose states are all in place, so a behaviour
// can hold the states it switches to.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/IStateBehaviour.h"

namespace game {

class StateMachineDescription;

class StateBehaviourRegistry {
  public:
    using Factory = std::function<std::shared_ptr<IStateBehaviour>(const StateMachineDescription& machine)>;

    StateBehaviourRegistry();

    // Registers (or replaces) the behaviour of a name.
    void Register(std::string name, Factory factory);
    bool Contains(const std::string& name) const;
    // A new behaviour of the name, or null for a name not registered (or a factory giving none).
    std::shared_ptr<IStateBehaviour> Create(const std::string& name,
                                            const StateMachineDescription& machine) const;
    // The registered names, sorted.
    std::vector<std::string> Names() const;

  private:
    std::map<std::string, Factory> factories_;
};

}  // namespace game
