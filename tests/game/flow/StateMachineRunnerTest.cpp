/*
 * Exercises StateMachineRunner directly, without scenes or frames: the tests build small machines,
 * hand the description to a runner and drive it by manual requests or by calls to the automatic
 * check. Constructing the runner already enters the starting state, if there is one, so listeners
 * and handlers that should see that entry have to be in place first. Requests may go to the runner
 * or to the description, which passes them to its latest runner. The machine's journal collects
 * enter and exit entries in order, which is how the tests tell that handlers ran in sequence and
 * not nested.
 */
#include "game/flow/StateMachineRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/DataProvider.h"
#include "game/core/EventProvider.h"
#include "tests/game/core/DataTestSupport.h"
#include "tests/game/flow/StateMachineTestSupport.h"

using namespace game;
using data_test::DataTest;
using data_test::Recorder;
using flow_test::Machine;
using flow_test::Switch;
using Journal = std::vector<std::string>;

namespace {

// Records every transition the machine announces, as "start->end mode".
struct TransitionRecorder {
    std::vector<std::string> seen;
    Journal* journal = nullptr;
    void On(const StateTransition& transition) {
        // The start state can be null, written as "none". The mode goes in as its number, so a
        // manual move from A to B reads "A->B 1" and an automatic one "A->B 0".
        const std::string text = (transition.startState ? transition.startState->Name() : "none") + "->" +
                                 transition.endState->Name() + " " +
                                 std::to_string(static_cast<int>(transition.transitionMode));
        seen.push_back(text);
        // With a journal set, announcements land among the machine's own enter and exit entries,
        // so their relative order can be compared.
        if (journal) journal->push_back("transition " + text);
    }
    // The callback keeps a pointer to this recorder, so the recorder has to stay in place for as
    // long as it can be called.
    TransitionListeners::Callback callback() { return {this, &TransitionRecorder::On}; }
};

using StateMachineRunnerTest = DataTest;

TEST_F(StateMachineRunnerTest, StartEntersTheStartingStateAndInitialisesEveryStateOnce) {
    Machine m("Flow", {"A", "B", "C", "Idle"});
    auto condition = std::make_shared<Switch>();
    m.Add("A", "B", TransitionMode::Manual, {condition});
    m.Add("B", "A", TransitionMode::Manual);
    m.Add("B", "C", TransitionMode::Automatic);
    m.description->_defaultState = m["Idle"];

    StateMachineRunner runner(m.description);
    EXPECT_EQ(m.journal, Journal{"enter A (current none)"});
    EXPECT_EQ(runner.CurrentState(), m["A"]);
    EXPECT_EQ(m.description->currentRunner(), &runner);
    EXPECT_EQ(condition->initialized, 1);
    // The default state is in no transition, yet its behaviours know the runner too.
    for (const char* name : {"A", "B", "C", "Idle"})
        EXPECT_EQ(m.behaviours[name]->Runner(), &runner) << name;
}

TEST_F(StateMachineRunnerTest, ManualTransitionExitsThenEntersWhileTheOldStateIsStillCurrent) {
    Machine m("Flow", {"A", "B"});
    m.Add("A", "B", TransitionMode::Manual);
    StateMachineRunner runner(m.description);
    m.description->StartTransition(m["B"]);
    // The current state is replaced after the new state's enter handlers have run, so B's entry
    // still reports A. Code that asks for the current state on enter gets the one being left.
    EXPECT_EQ(m.journal, (Journal{"enter A (current none)", "exit A (current A)", "enter B (current A)"}));
    EXPECT_EQ(runner.CurrentState(), m["B"]);
}

TEST_F(StateMachineRunnerTest, ManualRequestsTakeOnlyTransitionsThatAnswerThem) {
    struct Case {
        TransitionMode mode;
        bool taken;
    };
    const Case cases[] = {
        {TransitionMode::Manual, true},
        {TransitionMode::AutomaticAndManual, true},
        {TransitionMode::Automatic, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Machine m("Flow", {"A", "B"});
        m.Add("A", "B", c.mode);
        StateMachineRunner runner(m.description);
        engine::LogCapture log;
        runner.StartTransition(m["B"]);
        EXPECT_EQ(runner.CurrentState(), c.taken ? m["B"] : m["A"]);
        EXPECT_EQ(log.Count("[ERROR] No manual transitions found for A -> B in state machine: Flow."),
                  c.taken ? 0 : 1);
        // The start writes one entry; a taken transition adds an exit and an enter, making 3,
        // while a refused one leaves the count at 1.
        EXPECT_EQ(m.journal.size(), c.taken ? 3u : 1u);
    }
}

TEST_F(StateMachineRunnerTest, RefusedRequestsAreLoggedAndChangeNothing) {
    Machine m("GameFlow", {"Menu", "InGame", "Shop"});
    m.Add("Menu", "InGame", TransitionMode::Manual);
    m.Add("InGame", "Shop", TransitionMode::Manual);
    StateMachineRunner runner(m.description);
    engine::LogCapture log;
    runner.StartTransition(nullptr);
    // Shop can be reached by way of InGame, but a request looks for a single transition out of the
    // current state, so it is refused rather than routed through.
    m.description->StartTransition(m["Shop"]);
    EXPECT_EQ(runner.CurrentState(), m["Menu"]);
    EXPECT_EQ(m.journal.size(), 1u);
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.entries()[0].message, "[ERROR] Can't transition to a null state.");
    EXPECT_EQ(log.entries()[1].message,
              "[ERROR] No manual transitions found for Menu -> Shop in state machine: GameFlow.");
}

TEST_F(StateMachineRunnerTest, TheDefaultStateIsReachableFromEveryState) {
    Machine m("Flow", {"A", "B", "Idle"});
    m.Add("A", "B", TransitionMode::Manual);
    m.Add("Idle", "A", TransitionMode::Manual);
    m.description->_defaultState = m["Idle"];
    TransitionRecorder transitions;
    // Subscribed before the runner exists, yet the first entry expected below is "A->Idle 1":
    // entering the starting state is not announced as a transition.
    TransitionListeners::Subscribe(m.description->TransitionEventKey(), transitions.callback());
    StateMachineRunner runner(m.description);

    // Neither A nor B lists a transition to Idle; being the default state is what makes it
    // reachable.
    runner.StartTransition(m["Idle"]);
    EXPECT_EQ(runner.CurrentState(), m["Idle"]);
    runner.StartTransition(m["A"]);
    runner.StartTransition(m["B"]);
    runner.StartTransition(m["Idle"]);
    EXPECT_EQ(runner.CurrentState(), m["Idle"]);
    // The way to the default state is a manual transition (mode 1) from the state being left.
    EXPECT_EQ(transitions.seen, (std::vector<std::string>{"A->Idle 1", "Idle->A 1", "A->B 1", "B->Idle 1"}));
    // The default state re-entered from itself is a transition like any other.
    runner.StartTransition(m["Idle"]);
    EXPECT_EQ(transitions.seen.back(), "Idle->Idle 1");
    EXPECT_EQ(m.journal.back(), "enter Idle (current Idle)");
}

TEST_F(StateMachineRunnerTest, AutomaticCheckTakesTheFirstListedTransitionThatHoldsAndOnlyOne) {
    Machine m("Flow", {"A", "B", "C", "D"});
    auto toB = std::make_shared<Switch>(), toC = std::make_shared<Switch>(),
         onward = std::make_shared<Switch>();
    m.Add("A", "D", TransitionMode::Manual);  // a manual one is never taken by the check
    m.Add("A", "B", TransitionMode::Automatic, {toB});
    m.Add("A", "C", TransitionMode::AutomaticAndManual, {toC});
    m.Add("B", "D", TransitionMode::Automatic, {onward});
    StateMachineRunner runner(m.description);

    EXPECT_FALSE(runner.CheckAutomaticTransitions());
    toC->on = true;
    onward->on = true;
    // All three switches are now on, B's last. B still wins because it is listed before C: list
    // order decides, not the order in which the conditions came true.
    toB->on = true;
    EXPECT_TRUE(runner.CheckAutomaticTransitions());
    EXPECT_EQ(runner.CurrentState(), m["B"]);
    // The next check looks among the new state's transitions.
    EXPECT_TRUE(runner.CheckAutomaticTransitions());
    EXPECT_EQ(runner.CurrentState(), m["D"]);
    EXPECT_FALSE(runner.CheckAutomaticTransitions());
}

TEST_F(StateMachineRunnerTest, EveryConditionMustHold) {
    Machine m("Flow", {"A", "B"});
    auto first = std::make_shared<Switch>(), second = std::make_shared<Switch>();
    m.Add("A", "B", TransitionMode::Automatic, {first, second});
    StateMachineRunner runner(m.description);
    // Each condition is tried alone, first one and then the other, so a check that looked at just
    // one of them would fail here.
    first->on = true;
    EXPECT_FALSE(runner.CheckAutomaticTransitions());
    second->on = true;
    first->on = false;
    EXPECT_FALSE(runner.CheckAutomaticTransitions());
    first->on = true;
    EXPECT_TRUE(runner.CheckAutomaticTransitions());
    EXPECT_EQ(runner.CurrentState(), m["B"]);
}

TEST_F(StateMachineRunnerTest, StatesAnnounceEveryEnterAndExitUnderTheirTextKeys) {
    Machine m("Flow", {"Menu", "InGame"});
    m.Add("Menu", "InGame", TransitionMode::Manual);
    m.Add("InGame", "Menu", TransitionMode::Manual);
    Recorder<std::string> menuEnter, menuExit, inGameEnter;
    EventProvider<std::string>::Subscribe(DataKey::Named("OnMenuEnter"), menuEnter.callback());
    EventProvider<std::string>::Subscribe(DataKey::Named("OnMenuExit"), menuExit.callback());
    EventProvider<std::string>::Subscribe(DataKey::Named("OnInGameEnter"), inGameEnter.callback());
    // The listeners must be subscribed by now: the first of the two Menu entries comes from the
    // constructor entering the starting state, the second from the return to Menu.
    StateMachineRunner runner(m.description);
    runner.StartTransition(m["InGame"]);
    runner.StartTransition(m["Menu"]);
    runner.StartTransition(m["InGame"]);
    // Raised, not stored: the same text announced again reaches the listeners again.
    EXPECT_EQ(menuEnter.seen, (std::vector<std::string>{"Menu", "Menu"}));
    EXPECT_EQ(menuExit.seen, (std::vector<std::string>{"Menu", "Menu"}));
    EXPECT_EQ(inGameEnter.seen, (std::vector<std::string>{"InGame", "InGame"}));
    EXPECT_FALSE(DataProvider<std::string>::HasValue(DataKey::Named("OnMenuEnter")));
}

TEST_F(StateMachineRunnerTest, TheTransitionIsAnnouncedBeforeTheOldStateIsLeft) {
    Machine m("Flow", {"A", "B"});
    auto condition = std::make_shared<Switch>();
    m.Add("A", "B", TransitionMode::Automatic, {condition});
    TransitionRecorder transitions;
    transitions.journal = &m.journal;
    // The key is spelled out instead of taken from TransitionEventKey(), which pins the text a
    // listener can subscribe with: "On", the machine's name, then "Transition".
    TransitionListeners::Subscribe(DataKey::Named("OnFlowTransition"), transitions.callback());
    StateMachineRunner runner(m.description);
    condition->on = true;
    runner.CheckAutomaticTransitions();
    EXPECT_EQ(m.journal, (Journal{"enter A (current none)", "transition A->B 0", "exit A (current A)",
                                  "enter B (current A)"}));
}

TEST_F(StateMachineRunnerTest, ARequestFromAHandlerWaitsForTheTransitionUnderWay) {
    // The shop's exit closes its window, whose close handler asks for the menu state while the
    // machine is still on its way out of the shop.
    Machine m("Flow", {"Menu", "Shop", "InGame", "Win"});
    m.Add("Menu", "Shop", TransitionMode::Manual);
    m.Add("Shop", "InGame", TransitionMode::Manual);
    m.Add("Shop", "Menu", TransitionMode::Manual);
    m.Add("InGame", "Menu", TransitionMode::Manual);
    m.Add("Menu", "Win", TransitionMode::Manual);
    StateMachineRunner runner(m.description);
    runner.StartTransition(m["Shop"]);
    // Queued behind the running move to InGame, this request is carried out from there and takes
    // InGame -> Menu, although Shop, where it was made, has its own transition to Menu.
    m.behaviours["Shop"]->onExit = [&](const State&) {
        EXPECT_TRUE(runner.inTransition());
        m.description->StartTransition(m["Menu"]);
        EXPECT_EQ(runner.CurrentState(), m["Shop"]) << "ran nested";
    };
    // Two requests from one handler run in the order they were made.
    bool menuAsks = true;
    // Set after the runner has started in Menu, so that first entry does not use up the one-shot
    // flag. The exchange lets the handler ask once; a later entry into Menu would return at once.
    m.behaviours["Menu"]->onEnter = [&](const State&) {
        if (!std::exchange(menuAsks, false)) return;
        runner.StartTransition(m["Win"]);
        runner.StartTransition(m["Shop"]);
    };
    m.journal.clear();
    engine::LogCapture log;
    runner.StartTransition(m["InGame"]);
    EXPECT_EQ(m.journal, (Journal{
                             "exit Shop (current Shop)",
                             "enter InGame (current Shop)",
                             "exit InGame (current InGame)",
                             "enter Menu (current InGame)",
                             "exit Menu (current Menu)",
                             "enter Win (current Menu)",
                         }));
    // Each queued request is looked up from the state current at its turn: none leads from Win.
    EXPECT_EQ(log.Count("[ERROR] No manual transitions found for Win -> Shop in state machine: Flow."), 1);
    EXPECT_EQ(runner.CurrentState(), m["Win"]);
    EXPECT_FALSE(runner.inTransition());
}

TEST_F(StateMachineRunnerTest, ARequestFromTheStartingStateRunsOnceTheStartIsComplete) {
    Machine m("Flow", {"Menu", "InGame"});
    m.Add("Menu", "InGame", TransitionMode::Manual);
    // The handler goes through the description because it runs inside the runner's constructor,
    // before the local variable is ready for use. The description must therefore know its runner
    // before the starting state is entered.
    m.behaviours["Menu"]->onEnter = [&](const State&) { m.description->StartTransition(m["InGame"]); };
    StateMachineRunner runner(m.description);
    EXPECT_EQ(m.journal, (Journal{"enter Menu (current none)", "exit Menu (current Menu)",
                                  "enter InGame (current Menu)"}));
    EXPECT_EQ(runner.CurrentState(), m["InGame"]);
}

TEST_F(StateMachineRunnerTest, HandlersThatKeepAskingAreCutOffWithAnError) {
    Machine m("Flow", {"A", "B"});
    m.Add("A", "B", TransitionMode::Manual);
    m.Add("B", "A", TransitionMode::Manual);
    StateMachineRunner runner(m.description);
    int enters = 0;
    m.behaviours["A"]->onEnter = [&](const State&) {
        ++enters;
        runner.StartTransition(m["B"]);
    };
    m.behaviours["B"]->onEnter = [&](const State&) {
        ++enters;
        runner.StartTransition(m["A"]);
    };
    engine::LogCapture log;
    runner.StartTransition(m["B"]);
    // The request itself and the chained ones that were allowed.
    EXPECT_EQ(enters, static_cast<int>(StateMachineRunner::kMaxChainedTransitions) + 1);
    EXPECT_EQ(log.Count("[ERROR] State machine Flow dropped 1 transition requests"), 1);
    EXPECT_FALSE(runner.inTransition());

    // Cleared so the next request makes one move instead of starting the chain again.
    m.behaviours["A"]->onEnter = nullptr;
    m.behaviours["B"]->onEnter = nullptr;
    // Which state the cut-off leaves current depends on whether the limit is odd or even, so the
    // target is picked at run time. The move succeeding shows that the runner still takes requests
    // after dropping one.
    const std::shared_ptr<State> other = runner.CurrentState() == m["A"] ? m["B"] : m["A"];
    runner.StartTransition(other);
    EXPECT_EQ(runner.CurrentState(), other);
}

TEST_F(StateMachineRunnerTest, RequestsGoToTheLatestRunnerAndToNoneOnceItIsGone) {
    Machine m("Flow", {"A", "B"});
    m.Add("A", "B", TransitionMode::Manual);
    m.Add("B", "A", TransitionMode::Manual);
    auto first = std::make_unique<StateMachineRunner>(m.description);
    auto second = std::make_unique<StateMachineRunner>(m.description);
    EXPECT_EQ(m.description->currentRunner(), second.get());
    // The earlier runner going does not take the later one's place away.
    first.reset();
    EXPECT_EQ(m.description->currentRunner(), second.get());
    m.description->StartTransition(m["B"]);
    EXPECT_EQ(second->CurrentState(), m["B"]);

    // Once the current runner is destroyed, the description and the behaviours no longer point to
    // it, so a request has nowhere to go and is ignored without a log entry.
    second.reset();
    EXPECT_EQ(m.description->currentRunner(), nullptr);
    EXPECT_EQ(m.behaviours["A"]->Runner(), nullptr);
    const size_t written = m.journal.size();
    engine::LogCapture log;
    m.description->StartTransition(m["A"]);
    EXPECT_EQ(m.journal.size(), written);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(StateMachineRunnerTest, ARunnerWithoutAStartingStateWaitsInNoState) {
    Machine m("Flow", {"A", "Idle"});
    m.description->_startingState = nullptr;
    m.description->_defaultState = m["Idle"];
    StateMachineRunner runner(m.description);
    EXPECT_EQ(runner.CurrentState(), nullptr);
    EXPECT_TRUE(m.journal.empty());
    engine::LogCapture log;
    // No transition starts from nothing, so A is refused, with the missing current state written
    // as "null" in the message.
    runner.StartTransition(m["A"]);
    EXPECT_EQ(log.Count("[ERROR] No manual transitions found for null -> A in state machine: Flow."), 1);
    // The default state needs no state to leave: Idle is entered straight away and the journal
    // holds no exit entry.
    runner.StartTransition(m["Idle"]);
    EXPECT_EQ(m.journal, Journal{"enter Idle (current none)"});
}

TEST_F(StateMachineRunnerTest, BehavioursAreNamedAfterTheirClass) {
    EXPECT_EQ(BasicStateBehaviour().Name(), "BasicStateBehaviour");
    std::vector<std::string> journal;
    // The name is the bare class name: JournalBehaviour lives in flow_test, but the namespace does
    // not appear.
    EXPECT_EQ(flow_test::JournalBehaviour(&journal).Name(), "JournalBehaviour");
}

}  // namespace
