// Small machines for the state-machine tests: states whose behaviour writes every enter and exit
// (with the state the runner reports as current meanwhile) into one journal, and can run a hook
// (a request for another transition, say) while it does.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/BasicStateBehaviour.h"
#include "game/flow/State.h"
#include "game/flow/StateMachineDescription.h"
#include "game/flow/StateMachineRunner.h"
#include "game/flow/StateTransition.h"

namespace flow_test {

class JournalBehaviour : public game::BasicStateBehaviour {
  public:
    explicit JournalBehaviour(std::vector<std::string>* journal) : journal_(journal) {}

    void OnEnterState(const game::State& parentState) override {
        BasicStateBehaviour::OnEnterState(parentState);
        journal_->push_back("enter " + parentState.Name() + " (current " + Current() + ")");
        if (onEnter) onEnter(parentState);
    }
    void OnExitState(const game::State& parentState) override {
        BasicStateBehaviour::OnExitState(parentState);
        journal_->push_back("exit " + parentState.Name() + " (current " + Current() + ")");
        if (onExit) onExit(parentState);
    }

    std::function<void(const game::State&)> onEnter;
    std::function<void(const game::State&)> onExit;

  private:
    std::string Current() const {
        const game::StateMachineRunner* runner = Runner();
        if (runner == nullptr) return "no runner";
        return runner->CurrentState() ? runner->CurrentState()->Name() : "none";
    }
    std::vector<std::string>* journal_;
};

// A description named `name` with one journalled state per name; the first is the starting state.
struct Machine {
    Machine(std::string name, std::initializer_list<const char*> stateNames)
        : description(std::make_shared<game::StateMachineDescription>(std::move(name))) {
        for (const char* stateName : stateNames) {
            auto state = std::make_shared<game::State>(stateName);
            auto behaviour = std::make_shared<JournalBehaviour>(&journal);
            state->stateBehaviours.push_back(behaviour);
            states[stateName] = state;
            behaviours[stateName] = behaviour;
            description->_states.push_back(state);
        }
        description->_startingState = states.at(*stateNames.begin());
    }

    std::shared_ptr<game::State> operator[](const std::string& name) const { return states.at(name); }

    game::StateTransition& Add(
        const std::string& from, const std::string& to, game::TransitionMode mode,
        std::vector<std::shared_ptr<game::IStateMachineTransitionCompare>> conditions = {}) {
        auto transition = std::make_shared<game::StateTransition>();
        transition->startState = states.at(from);
        transition->endState = states.at(to);
        transition->transitionMode = mode;
        transition->transitionConditions = std::move(conditions);
        description->_stateTransitions.push_back(transition);
        return *transition;
    }

    std::shared_ptr<game::StateMachineDescription> description;
    std::map<std::string, std::shared_ptr<game::State>> states;
    std::map<std::string, std::shared_ptr<JournalBehaviour>> behaviours;
    std::vector<std::string> journal;
};

// A condition whose answer the test sets.
struct Switch : game::IStateMachineTransitionCompare {
    bool on = false;
    int initialized = 0;
    bool Value() const override { return on; }
    void Initialize() override { ++initialized; }
};

}  // namespace flow_test
