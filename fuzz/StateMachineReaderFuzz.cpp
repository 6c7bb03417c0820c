// Feeds arbitrary bytes to the state machine file's reader: it must never crash, must name a
// problem when it refuses a file, and a machine it accepts must start in a state of its own,
// every transition joining two of its states, and run a round of requests and checks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/assets/AssetReader.h"
#include "game/core/DataTables.h"
#include "game/flow/StateMachineDescriptionReader.h"
#include "game/flow/StateMachineRunner.h"

namespace {

bool Listed(const game::StateMachineDescription& machine, const game::State* state) {
    for (const auto& listed : machine._states)
        if (listed.get() == state) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const game::StateBehaviourRegistry registry;
    // Conditions make their observable values: start each input with empty tables.
    game::ResetDataTablesForTests();
    const game::AssetReader reader =
        game::AssetReader::FromText("Fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size));
    const auto machine = game::StateMachineDescriptionReader::Read(reader, "Fuzz", registry);
    if (!reader.ok()) {
        if (reader.error().message.empty() || machine) __builtin_trap();
        return 0;
    }
    if (!machine || !Listed(*machine, machine->_startingState.get())) __builtin_trap();
    if (machine->_defaultState && !Listed(*machine, machine->_defaultState.get())) __builtin_trap();
    for (const auto& transition : machine->_stateTransitions)
        if (!Listed(*machine, transition->startState.get()) || !Listed(*machine, transition->endState.get()))
            __builtin_trap();

    // Requests only the runner answers (a refused one would be logged, slowing the search down):
    // along the manual transitions from each current state, then the default state.
    game::StateMachineRunner runner(machine);
    for (size_t step = 0; step < machine->_stateTransitions.size(); ++step) {
        for (const auto& transition : machine->_stateTransitions) {
            if (transition->startState != runner.CurrentState() ||
                transition->transitionMode == game::TransitionMode::Automatic)
                continue;
            runner.StartTransition(transition->endState);
            if (runner.CurrentState() != transition->endState) __builtin_trap();
            break;
        }
        runner.CheckAutomaticTransitions();
        if (!runner.CurrentState() || !Listed(*machine, runner.CurrentState().get())) __builtin_trap();
    }
    if (machine->_defaultState) {
        runner.StartTransition(machine->_defaultState);
        if (runner.CurrentState() != machine->_defaultState) __builtin_trap();
    }
    return 0;
}
