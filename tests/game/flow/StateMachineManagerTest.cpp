/*
 * Exercises the scene side of the state machine: a manager component builds a runner when its
 * scene starts and drives automatic transitions frame by frame, while StateTransitionManager turns
 * requests by state or by enumeration value, optionally delayed, into switches on that manager's
 * machine. Frames are advanced by hand with Step, so no machine starts and no delay elapses until
 * a test asks for it. The fixtures share the global time scale and the data tables, which are put
 * back after each test.
 */
#include "game/flow/StateMachineManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/core/DataTables.h"
#include "game/flow/StateTransitionManager.h"
#include "tests/game/flow/StateMachineTestSupport.h"
#include "tests/support/EngineTest.h"

using namespace game;
using flow_test::Machine;
using flow_test::Switch;
using States = StateTransitionManager::States;

namespace {

class FlowSceneTest : public testing_support::EngineTest {
  protected:
    FlowSceneTest() { ResetDataTablesForTests(); }
    // The time scale is global, so a test that leaves it at 0 or 2 would otherwise slow or speed
    // up whichever test runs next.
    ~FlowSceneTest() override {
        engine::Time::setTimeScale(1);
        ResetDataTablesForTests();
    }

    StateMachineManager* PlaceManager(const std::shared_ptr<StateMachineDescription>& description) {
        auto* manager = engine::GameObject::Create("StateMachine")->AddComponent<StateMachineManager>();
        manager->description = description;
        return manager;
    }
};

TEST_F(FlowSceneTest, TheManagerStartsItsMachineAtSceneStartAndChecksOneAutomaticTransitionAFrame) {
    Machine m("Flow", {"A", "B", "C"});
    auto go = std::make_shared<Switch>();
    m.Add("A", "B", TransitionMode::Automatic, {go});
    m.Add("B", "C", TransitionMode::Automatic, {go});
    StateMachineManager* manager = PlaceManager(m.description);
    EXPECT_EQ(manager->runner(), nullptr);
    Step();
    ASSERT_NE(manager->runner(), nullptr);
    EXPECT_EQ(m.description->currentRunner(), manager->runner());
    EXPECT_EQ(manager->runner()->CurrentState(), m["A"]);
    go->on = true;
    Step();
    EXPECT_EQ(manager->runner()->CurrentState(), m["B"]);
    // Both transitions hang on the same switch, which was already on in the frame before; stopping
    // at B there and reaching C here shows the limit of one transition per frame.
    Step();
    EXPECT_EQ(manager->runner()->CurrentState(), m["C"]);
}

TEST_F(FlowSceneTest, WithoutADescriptionOrAStartingStateNothingRuns) {
    StateMachineManager* empty = PlaceManager(nullptr);
    Machine m("GameFlow", {"Menu"});
    m.description->_startingState = nullptr;
    StateMachineManager* unstarted = PlaceManager(m.description);
    engine::LogCapture log;
    Step(2);
    EXPECT_EQ(empty->runner(), nullptr);
    EXPECT_EQ(unstarted->runner(), nullptr);
    EXPECT_EQ(m.description->currentRunner(), nullptr);
    EXPECT_TRUE(m.journal.empty());
    // Two managers ran for two frames, yet one entry is expected: the null description is passed
    // over silently, and the missing starting state is reported once, not every frame.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.entries()[0].message, "The State Machine \"GameFlow\" needs a starting state.");
}

TEST_F(FlowSceneTest, TheRunnerGoesWithItsSceneAndTheNextScenesManagerTakesOver) {
    Machine m("Flow", {"Menu", "InGame"});
    m.Add("Menu", "InGame", TransitionMode::Manual);
    auto& scenes = engine_.scenes();
    // Runs on each load of Level, so the second load places a fresh manager on the same
    // description. The lambda holds m by reference, so m must outlive the loads.
    scenes.RegisterScene("Level", [&](engine::Scene&) { PlaceManager(m.description); });
    scenes.RegisterScene("Loading", [](engine::Scene&) {});
    scenes.LoadScene("Level");
    Step();
    StateMachineRunner* first = m.description->currentRunner();
    ASSERT_NE(first, nullptr);

    scenes.LoadScene("Loading");
    Step();
    EXPECT_EQ(m.description->currentRunner(), nullptr);
    EXPECT_EQ(m.behaviours["Menu"]->Runner(), nullptr);
    const size_t written = m.journal.size();
    engine::LogCapture log;
    // With no runner attached the description drops the request without a log entry, whereas a
    // live runner logs an error when it refuses one.
    m.description->StartTransition(m["InGame"]);
    EXPECT_EQ(m.journal.size(), written);
    EXPECT_TRUE(log.entries().empty());

    scenes.LoadScene("Level");
    Step();
    StateMachineRunner* second = m.description->currentRunner();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->CurrentState(), m["Menu"]);
    m.description->StartTransition(m["InGame"]);
    EXPECT_EQ(second->CurrentState(), m["InGame"]);
    EXPECT_EQ(m.journal.back(), "enter InGame (current Menu)");
}

class StateSwitchTest : public FlowSceneTest {
  protected:
    // Menu leads to InGame, which leads to Win or Fail, and Win leads back to Menu. Idle is the
    // default state but is left out of the bank. The closing Step creates the runner that
    // Current() dereferences.
    StateSwitchTest() : m("GameFlow", {"Menu", "InGame", "Win", "Fail", "Idle"}) {
        m.Add("Menu", "InGame", TransitionMode::Manual);
        m.Add("InGame", "Win", TransitionMode::Manual);
        m.Add("InGame", "Fail", TransitionMode::AutomaticAndManual, {never});
        m.Add("Win", "Menu", TransitionMode::Manual);
        m.description->_defaultState = m["Idle"];
        manager = PlaceManager(m.description);
        switcher = StateTransitionManager::Instance();
        switcher->stateMachineManager = manager;
        switcher->statesBank = {m["Menu"], m["InGame"], m["Win"], m["Fail"]};
        Step();
    }
    std::shared_ptr<State> Current() const { return manager->runner()->CurrentState(); }

    // Stays off in these tests, which keeps the automatic half of InGame -> Fail from firing when
    // frames pass in InGame, as they do in the delay test.
    std::shared_ptr<Switch> never = std::make_shared<Switch>();
    Machine m;
    StateMachineManager* manager = nullptr;
    StateTransitionManager* switcher = nullptr;
};

TEST_F(StateSwitchTest, SwitchesByStateAndByNameAtOnce) {
    switcher->SetState(m["InGame"]);
    EXPECT_EQ(Current(), m["InGame"]);
    EXPECT_TRUE(switcher->SetState(States::Win));
    EXPECT_EQ(Current(), m["Win"]);
    // No frame is stepped between the calls, so a delay of 0, a negative one and an omitted one
    // all switch inside the call itself.
    EXPECT_TRUE(switcher->SetState(States::Menu, 0));
    EXPECT_EQ(Current(), m["Menu"]);
    EXPECT_TRUE(switcher->SetState(States::InGame, -1));
    EXPECT_EQ(Current(), m["InGame"]);
    EXPECT_TRUE(switcher->SetState(States::Fail));
    EXPECT_EQ(Current(), m["Fail"]);
}

TEST_F(StateSwitchTest, ADelayCountsGameTimeAndStandsStillWhilePaused) {
    switcher->SetState(States::InGame, 1.5f);
    Step(5, 0.25f);  // 1.25 s
    EXPECT_EQ(Current(), m["Menu"]);
    engine::Time::setTimeScale(0);
    Step(40, 0.25f);  // 10 s of real time, none of game time
    EXPECT_EQ(Current(), m["Menu"]);
    engine::Time::setTimeScale(1);
    // Two more frames bring the game time to 1.25 + 0.5 = 1.75 s, past the 1.5 s asked for.
    Step(2, 0.25f);
    EXPECT_EQ(Current(), m["InGame"]);

    // Twice as fast a clock: 1.5 s of game time pass in 0.75 s of frames.
    switcher->SetState(m["Win"], 1.5f);
    // The scale changes after the request, so the delay has to be measured as frames pass. Each
    // 0.25 s frame now counts 0.5 s: two give 1.0 s, still short, and four give 2.0 s.
    engine::Time::setTimeScale(2);
    Step(2, 0.25f);
    EXPECT_EQ(Current(), m["InGame"]);
    Step(2, 0.25f);
    EXPECT_EQ(Current(), m["Win"]);
}

TEST_F(StateSwitchTest, ADelayedSwitchIsLostWithItsObject) {
    switcher->SetState(States::InGame, 1.5f);
    engine::Destroy(switcher->gameObject());
    // Twenty frames are 5 s, well past the 1.5 s delay, so the switch would have shown by now had
    // it outlived the object.
    Step(20, 0.25f);
    EXPECT_EQ(Current(), m["Menu"]);
}

TEST_F(StateSwitchTest, AValueOutsideTheEnumerationIsRefusedNamingTheArgument) {
    for (const float delay : {0.0f, 2.0f}) {
        engine::LogCapture log;
        EXPECT_FALSE(switcher->SetState(static_cast<States>(4), delay));
        Step(20, 0.25f);
        EXPECT_EQ(Current(), m["Menu"]);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.entries()[0].message.rfind("[ERROR] ", 0), 0u);
        EXPECT_NE(log.entries()[0].message.find("newState is 4"), std::string::npos)
            << log.entries()[0].message;
    }
}

TEST_F(StateSwitchTest, WithoutAManagerTheRequestIsLoggedAndDropped) {
    switcher->stateMachineManager = nullptr;
    engine::LogCapture log;
    // True says that the enumeration value was accepted, not that the state changed: here the
    // switch is dropped and the machine stays in Menu.
    EXPECT_TRUE(switcher->SetState(States::InGame));
    EXPECT_EQ(Current(), m["Menu"]);
    EXPECT_EQ(log.Count("[ERROR] StateTransitionManager has no state machine to switch to InGame"), 1);
}

TEST_F(StateSwitchTest, ARequestTheMachineRefusesIsLoggedByTheMachine) {
    engine::LogCapture log;
    EXPECT_TRUE(switcher->SetState(States::Win));
    EXPECT_EQ(Current(), m["Menu"]);
    EXPECT_EQ(log.Count("[ERROR] No manual transitions found for Menu -> Win in state machine: GameFlow."),
              1);
}

}  // namespace
