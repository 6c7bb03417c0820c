// The cost of one manual state transition as the game takes it when a button switches screens:
// the transition event, the old state's exit and the new state's enter, each with one listener of
// its announcement, and the transitions available from the new state worked out again.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <tuple>

#include "game/core/DataKey.h"
#include "game/core/EventProvider.h"
#include "game/flow/BasicStateBehaviour.h"
#include "game/flow/State.h"
#include "game/flow/StateMachineDescription.h"
#include "game/flow/StateMachineRunner.h"
#include "game/flow/StateTransition.h"

namespace {

struct Heard {
    int enters = 0;
    int exits = 0;
    void Enter(std::string) { ++enters; }
    void Exit(std::string) { ++exits; }
};

std::shared_ptr<game::State> MakeState(const char* name) {
    auto state = std::make_shared<game::State>(name);
    state->stateBehaviours.push_back(std::make_shared<game::BasicStateBehaviour>());
    return state;
}

void BM_StateTransition(benchmark::State& bench) {
    using game::TransitionMode;
    auto machine = std::make_shared<game::StateMachineDescription>("GameFlow");
    auto inGame = MakeState("InGame"), shop = MakeState("Shop"), win = MakeState("Win");
    machine->_startingState = inGame;
    // As in the game: the way back and two more from play, so the views have something to sort.
    for (const auto& [from, to, mode] :
         {std::tuple{inGame, shop, TransitionMode::Manual}, std::tuple{shop, inGame, TransitionMode::Manual},
          std::tuple{inGame, win, TransitionMode::Automatic},
          std::tuple{inGame, win, TransitionMode::AutomaticAndManual}}) {
        auto transition = std::make_shared<game::StateTransition>();
        transition->startState = from;
        transition->endState = to;
        transition->transitionMode = mode;
        machine->_stateTransitions.push_back(transition);
    }
    // One enter and one exit listener for every transition, whichever way it goes.
    Heard heard;
    using Texts = game::EventProvider<std::string>;
    for (const auto& state : {inGame, shop}) {
        Texts::Subscribe(state->EnterEventKey(), {&heard, &Heard::Enter});
        Texts::Subscribe(state->ExitEventKey(), {&heard, &Heard::Exit});
    }
    game::StateMachineRunner runner(machine);
    heard = {};  // the start entered InGame
    bool toShop = true;
    for (auto _ : bench) {
        runner.StartTransition(toShop ? shop : inGame);
        toShop = !toShop;
    }
    if (heard.enters != static_cast<int>(bench.iterations()) || heard.exits != heard.enters)
        bench.SkipWithError("a transition was not taken");
    benchmark::DoNotOptimize(heard);
    for (const auto& state : {inGame, shop}) {
        Texts::Unsubscribe(state->EnterEventKey(), {&heard, &Heard::Enter});
        Texts::Unsubscribe(state->ExitEventKey(), {&heard, &Heard::Exit});
    }
}
BENCHMARK(BM_StateTransition);

}  // namespace
