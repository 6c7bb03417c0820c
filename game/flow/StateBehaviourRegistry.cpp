/*
 * Maps behaviour names to factories, with one entry put in by the constructor. Create runs the
 * factory on each call, so sharing one behaviour between states is left to the caller.
 */
#include "game/flow/StateBehaviourRegistry.h"

#include <utility>

#include "game/flow/BasicStateBehaviour.h"

namespace game {

StateBehaviourRegistry::StateBehaviourRegistry() {
    Register("BasicStateBehaviour",
             [](const StateMachineDescription&) { return std::make_shared<BasicStateBehaviour>(); });
}

void StateBehaviourRegistry::Register(std::string name, Factory factory) {
    factories_[std::move(name)] = std::move(factory);
}

bool StateBehaviourRegistry::Contains(const std::string& name) const {
    return factories_.contains(name);
}

std::shared_ptr<IStateBehaviour> StateBehaviourRegistry::Create(
    const std::string& name, const StateMachineDescription& machine) const {
    auto it = factories_.find(name);
    // An entry may hold an empty std::function, and calling that would throw, so it counts as an
    // unknown name.
    if (it == factories_.end() || !it->second) return nullptr;
    return it->second(machine);
}

std::vector<std::string> StateBehaviourRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, factory] : factories_)
        names.push_back(name);
    return names;
}

}  // namespace game
