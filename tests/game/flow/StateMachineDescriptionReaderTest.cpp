/*
 * Checks how a state machine is read from JSON and that the result really runs. The shipped
 * GameFlow asset is loaded by name and driven through a runner, a small inline text covers every
 * kind of condition, and a table of broken texts pins the field and message of each refusal.
 * Behaviour names are resolved through a registry that the caller fills before reading, so each
 * test builds its own. Errors come back in two ways: Read leaves them in the reader and returns
 * null, while LoadByName returns them and fills an output pointer only on success.
 */
#include "game/flow/StateMachineDescriptionReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/BoolScriptableData.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/IntScriptableData.h"
#include "game/core/ReferenceBase.h"
#include "game/core/StringScriptableData.h"
#include "game/flow/BasicStateBehaviour.h"
#include "game/flow/ConditionData.h"
#include "game/flow/IntConditionData.h"
#include "game/flow/StateMachineRunner.h"
#include "game/flow/StringConditionData.h"
#include "tests/game/core/DataTestSupport.h"
#include "tests/support/EngineTest.h"

using namespace game;
using data_test::DataTest;
using data_test::Recorder;

namespace {

using StateMachineReaderTest = DataTest;

// Keeps the order in which the machine stores its states, so comparisons with the result check
// order as well as names.
std::vector<std::string> StateNames(const StateMachineDescription& machine) {
    std::vector<std::string> names;
    for (const auto& state : machine._states)
        names.push_back(state->Name());
    return names;
}

TEST_F(StateMachineReaderTest, TheGameFlowAssetHoldsTheGamesStatesAndTransitions) {
    // The game's own behaviours show and hide its interface; the machine's states and transitions
    // are what is read here, so plain behaviours stand in for them.
    StateBehaviourRegistry registry;
    // The reader refuses a behaviour name the registry does not know, so each name the asset uses
    // has to be registered first; BasicStateBehaviour is known without it.
    for (const char* name : {"MenuStateBehaviour", "InGameStateBehaviour", "ShopStateBehaviour",
                             "WinStateBehaviour", "LoseStateBehaviour"})
        registry.Register(
            name, [](const StateMachineDescription&) { return std::make_shared<BasicStateBehaviour>(); });
    std::shared_ptr<StateMachineDescription> flow;
    const auto error = StateMachineDescriptionReader::LoadByName("GameFlow", registry, flow);
    ASSERT_FALSE(error) << error->ToString();
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->Name(), "GameFlow");
    EXPECT_EQ(StateNames(*flow), (std::vector<std::string>{"Idle", "Menu", "InGame", "Shop", "Win", "Fail"}));
    ASSERT_NE(flow->_startingState, nullptr);
    EXPECT_EQ(flow->_startingState->Name(), "Menu");
    ASSERT_NE(flow->_defaultState, nullptr);
    EXPECT_EQ(flow->_defaultState->Name(), "Idle");
    for (const auto& state : flow->_states) {
        ASSERT_EQ(state->stateBehaviours.size(), 1u) << state->Name();
        // All the factories above make the same plain type, hence one expected name for every
        // state, whichever name the asset gives.
        EXPECT_EQ(state->stateBehaviours[0]->Name(), "BasicStateBehaviour");
    }

    Recorder<std::string> winEntered;
    // Subscribed before the runner exists, so no entry into Win can be missed; the event carries
    // the name of the state entered.
    EventProvider<std::string>::Subscribe(DataKey::Named("OnWinEnter"), winEntered.callback());
    engine::LogCapture log;
    StateMachineRunner runner(flow);
    auto current = [&] { return runner.CurrentState()->Name(); };
    // Requests go to the shared description and not to the runner, so the checks on the current
    // state also prove that the runner follows its machine.
    auto request = [&](const char* name) { flow->StartTransition(flow->FindState(name)); };
    // A new runner enters the starting state, Menu, and not the default one, Idle.
    EXPECT_EQ(current(), "Menu");
    request("Shop");  // the shop opens from play only
    EXPECT_EQ(current(), "Menu");
    request("InGame");
    request("Shop");
    EXPECT_EQ(current(), "Shop");
    request("InGame");
    EXPECT_EQ(current(), "InGame");
    // InGame to Win has no manual transition: the request only logs an error, and the state stays
    // as it was.
    request("Win");  // won only by completing the chapter
    EXPECT_EQ(current(), "InGame");
    EXPECT_FALSE(runner.CheckAutomaticTransitions());
    // The condition finds the value by its asset name alone. With 2 it must not hold and with 1 it
    // must, so a loose test such as "greater than 0" would fail here.
    CreateAsset<IntScriptableData>("ChapterCompleted")->SetValue(2);
    EXPECT_FALSE(runner.CheckAutomaticTransitions());
    CreateAsset<IntScriptableData>("ChapterCompleted")->SetValue(1);
    EXPECT_TRUE(runner.CheckAutomaticTransitions());
    EXPECT_EQ(current(), "Win");
    EXPECT_EQ(winEntered.seen, std::vector<std::string>{"Win"});
    request("Idle");
    EXPECT_EQ(current(), "Idle");
    // Exactly one error for each of the two refused requests; the allowed ones must not add to
    // these counts.
    EXPECT_EQ(log.Count("[ERROR] No manual transitions found for Menu -> Shop in state machine: GameFlow."),
              1);
    EXPECT_EQ(log.Count("[ERROR] No manual transitions found for InGame -> Win in state machine: GameFlow."),
              1);

    // The lose screen is reached on request (in a new scene's runner), and the idle state from
    // there too.
    StateMachineRunner again(flow);
    // ChapterCompleted is still 1 at this point, but this runner is never asked to check its
    // automatic transitions, so it stays in InGame until Fail is requested.
    request("InGame");
    request("Fail");
    EXPECT_EQ(again.CurrentState()->Name(), "Fail");
    request("Idle");
    EXPECT_EQ(again.CurrentState()->Name(), "Idle");
}

TEST_F(StateMachineReaderTest, ReadsConditionsOfEveryKindAndSharesABehaviourNamedTwice) {
    StateBehaviourRegistry registry;
    std::vector<std::string> factoryStates;
    // The factory notes the states it can see when it is called. Had it run while state A was
    // being read, before B was known, the list would hold only A, so this pins that all states
    // exist before any behaviour is made.
    registry.Register("Watcher", [&](const StateMachineDescription& machine) {
        factoryStates = StateNames(machine);
        return std::make_shared<BasicStateBehaviour>();
    });
    // Covers the optional parts too: there is no default state, and the second transition has no
    // conditions key and goes from a state to itself.
    const AssetReader reader = AssetReader::FromText("Flow.json", R"({
      "startingState": "B",
      "states": [{"name": "A", "behaviours": ["Watcher"]},
                 {"name": "B", "behaviours": ["Watcher", "BasicStateBehaviour"]}],
      "transitions": [
        {"from": "B", "to": "A", "mode": "AutomaticAndManual", "conditions": [
          {"type": "Int", "data": "Count", "comparison": "Greater", "local": -4},
          {"type": "String", "data": "Label", "comparison": "NotEqual", "comparedData": "OtherLabel"},
          {"type": "Bool", "data": "Flag", "comparison": "Equals", "local": true},
          {"type": "Float", "data": "Speed", "comparison": "Less", "local": 2.5}]},
        {"from": "A", "to": "A", "mode": "Automatic"}]})");
    const auto machine = StateMachineDescriptionReader::Read(reader, "Flow", registry);
    ASSERT_TRUE(reader.ok()) << reader.error().ToString();
    EXPECT_EQ(machine->_defaultState, nullptr);
    EXPECT_EQ(factoryStates, (std::vector<std::string>{"A", "B"}));
    // These compare pointers: one name gives one instance shared by both states, while two names
    // give separate instances even though both are of the same type here.
    EXPECT_EQ(machine->FindState("A")->stateBehaviours[0], machine->FindState("B")->stateBehaviours[0]);
    EXPECT_NE(machine->FindState("B")->stateBehaviours[0], machine->FindState("B")->stateBehaviours[1]);

    ASSERT_EQ(machine->_stateTransitions.size(), 2u);
    const StateTransition& first = *machine->_stateTransitions[0];
    EXPECT_EQ(first.transitionMode, TransitionMode::AutomaticAndManual);
    EXPECT_EQ(machine->_stateTransitions[1]->transitionMode, TransitionMode::Automatic);
    ASSERT_EQ(first.transitionConditions.size(), 4u);
    // The "type" text selects the class, so the cast fails if the wrong kind of condition was
    // made. Conditions keep the order of the list, which the indexes rely on.
    const auto* count = dynamic_cast<const IntConditionData*>(first.transitionConditions[0].get());
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->m_comparison, Comparison::Greater);
    // The "local" key switches the comparison to the stored constant; with "comparedData", as in
    // the next condition, the flag stays false and a reference to a second value is set.
    EXPECT_TRUE(count->m_compareLocal);
    EXPECT_EQ(count->m_ComparedLocal, -4);
    EXPECT_EQ(count->m_Data->name(), "Count");
    const auto* label = dynamic_cast<const StringConditionData*>(first.transitionConditions[1].get());
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->m_compareLocal);
    ASSERT_NE(label->m_ComparedData, nullptr);
    EXPECT_EQ(label->m_ComparedData->name(), "OtherLabel");

    // The conditions read the named values: count -3 > -4, "x" != "", flag true, speed 1 < 2.5.
    EXPECT_FALSE(first.ShouldTransition());
    CreateAsset<IntScriptableData>("Count")->SetValue(-3);
    CreateAsset<StringScriptableData>("Label")->SetValue("x");
    CreateAsset<BoolScriptableData>("Flag")->SetValue(true);
    CreateAsset<FloatScriptableData>("Speed")->SetValue(1.0f);
    EXPECT_TRUE(first.ShouldTransition());
    // Only the speed changes, to exactly the limit: 2.5 < 2.5 is false, so Less is strict and one
    // failing condition out of four is enough to block the transition.
    CreateAsset<FloatScriptableData>("Speed")->SetValue(2.5f);
    EXPECT_FALSE(first.ShouldTransition());
}

TEST_F(StateMachineReaderTest, RefusesABrokenMachineNamingTheField) {
    // The field must match exactly, while the message only has to contain the given part, so
    // wording around it can change freely.
    struct Case {
        std::string text;
        const char* field;
        const char* message;
    };
    // A valid machine around the part a case breaks.
    auto machine = [](const std::string& states, const std::string& transitions,
                      const std::string& extra = R"("startingState": "A")") {
        // For example, machine("[]", "[]") gives {"startingState": "A", "states": [],
        // "transitions": []}. Passing another extra replaces the starting state entry, which is
        // how it can be left out or spoiled.
        return "{" + extra + R"(, "states": )" + states + R"(, "transitions": )" + transitions + "}";
    };
    const std::string two = R"([{"name": "A", "behaviours": []}, {"name": "B", "behaviours": []}])";
    // Starts from two valid states and the valid starting state A, so the transition given is the
    // only thing that can be refused.
    auto transition = [&](const std::string& body) { return machine(two, "[" + body + "]"); };
    auto condition = [&](const std::string& body) {
        return transition(R"({"from": "A", "to": "B", "mode": "Automatic", "conditions": [)" + body + "]}");
    };
    // One character over the limit, the shortest name that must be refused.
    const std::string longName(StateMachineDescriptionReader::kMaxNameLength + 1, 'S');
    std::string manyConditions;
    // The <= makes one condition more than allowed, and the comma is left out before the first so
    // that the list stays valid JSON and is refused for its size alone.
    for (size_t i = 0; i <= StateMachineDescriptionReader::kMaxConditionsPerTransition; ++i)
        manyConditions +=
            std::string(i ? "," : "") + R"({"type": "Int", "data": "N", "comparison": "Less", "local": 1})";
    // The order of checks shows in the first case: a text that is no object lacks the starting
    // state as well, yet the states are reported. Faults in a single key name that key, while a
    // condition with no compared value, or with two, is reported as a whole because no one key is
    // wrong. Names of modes are case sensitive, so "manual" is refused.
    const Case cases[] = {
        {"[]", "states", "is missing"},
        {machine("[]", "[]"), "states", "at least one state"},
        {R"({"startingState": "A", "transitions": []})", "states", "is missing"},
        {machine(R"([{"behaviours": []}])", "[]"), "states[0].name", "is missing"},
        {machine(R"([{"name": "", "behaviours": []}])", "[]"), "states[0].name", "must not be empty"},
        {machine(R"([{"name": ")" + longName + R"(", "behaviours": []}])", "[]"), "states[0].name",
         "longer than"},
        {machine(R"([{"name": "A", "behaviours": []}, {"name": "A", "behaviours": []}])", "[]"),
         "states[1].name", "already named"},
        {machine(two, "[]", R"("defaultState": "A")"), "startingState", "is missing"},
        {machine(two, "[]", R"("startingState": "Z")"), "startingState",
         "names no state of the machine (\"Z\")"},
        {machine(two, "[]", R"("startingState": "A", "defaultState": 3)"), "defaultState", "must be a text"},
        {machine(two, "[]", R"("startingState": "A", "defaultState": "Idle")"), "defaultState", "no state"},
        {machine(two, "{}"), "transitions", "must be a list"},
        {machine(R"([{"name": "A"}])", "[]"), "states[0].behaviours", "is missing"},
        {machine(R"([{"name": "A", "behaviours": ["MenuStateBehaviour"]}])", "[]"), "states[0].behaviours[0]",
         "names no state behaviour the game knows (\"MenuStateBehaviour\"; known: BasicStateBehaviour)"},
        {machine(R"([{"name": "A", "behaviours": [7]}])", "[]"), "states[0].behaviours[0]", "must be a text"},
        {transition(R"({"to": "B", "mode": "Manual"})"), "transitions[0].from", "is missing"},
        {transition(R"({"from": "A", "to": "C", "mode": "Manual"})"), "transitions[0].to", "no state"},
        {transition(R"({"from": "A", "to": "B"})"), "transitions[0].mode", "is missing"},
        {transition(R"({"from": "A", "to": "B", "mode": "manual"})"), "transitions[0].mode",
         "must be Automatic, Manual or AutomaticAndManual"},
        {transition(R"({"from": "A", "to": "B", "mode": "Manual", "conditions": {}})"),
         "transitions[0].conditions", "must be a list"},
        {condition(manyConditions), "transitions[0].conditions", "more than"},
        {condition(R"({"type": "Double", "data": "N", "comparison": "Less", "local": 1})"),
         "transitions[0].conditions[0].type", "must be Bool, Float, Int or String"},
        {condition(R"({"type": "Int", "data": "N", "comparison": "Greater or equal", "local": 1})"),
         "transitions[0].conditions[0].comparison", "must be Greater, Less, Equals or NotEqual"},
        {condition(R"({"type": "Int", "comparison": "Less", "local": 1})"),
         "transitions[0].conditions[0].data", "is missing"},
        {condition(R"({"type": "Int", "data": "", "comparison": "Less", "local": 1})"),
         "transitions[0].conditions[0].data", "must not be empty"},
        {condition(R"({"type": "Int", "data": "N", "comparison": "Less"})"), "transitions[0].conditions[0]",
         "compares with nothing"},
        {condition(R"({"type": "Int", "data": "N", "comparison": "Less", "local": 1, "comparedData": "M"})"),
         "transitions[0].conditions[0]", "both"},
        {condition(R"({"type": "Int", "data": "N", "comparison": "Less", "local": 1.5})"),
         "transitions[0].conditions[0].local", "whole number"},
        {condition(R"({"type": "Bool", "data": "N", "comparison": "Equals", "local": 1})"),
         "transitions[0].conditions[0].local", "true or false"},
        {condition(R"({"type": "String", "data": "N", "comparison": "Equals", "local": 1})"),
         "transitions[0].conditions[0].local", "must be a text"},
        {condition(R"({"type": "Float", "data": "N", "comparison": "Equals", "comparedData": ""})"),
         "transitions[0].conditions[0].comparedData", "must not be empty"},
    };
    // Left without registrations on purpose: MenuStateBehaviour, valid in the first test, has to
    // be unknown here, and the message lists what is known.
    StateBehaviourRegistry registry;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new reader for each case, since the error is kept in the reader and one left over
        // would hide the result of the next text.
        const AssetReader reader = AssetReader::FromText("Flow.json", c.text);
        const auto read = StateMachineDescriptionReader::Read(reader, "Flow", registry);
        // Stops the whole test, not just this case, because the checks below read an error that
        // would not exist.
        ASSERT_FALSE(reader.ok());
        EXPECT_EQ(read, nullptr);
        EXPECT_EQ(reader.error().file, "Flow.json");
        EXPECT_EQ(reader.error().field, c.field) << reader.error().ToString();
        EXPECT_NE(reader.error().message.find(c.message), std::string::npos) << reader.error().ToString();
    }
}

TEST_F(StateMachineReaderTest, LoadingByNameNamesTheFileAndLeavesTheMachineAloneOnFailure) {
    testing_support::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "flow");
    // The text breaks off inside the list of states. The stream is a temporary, closed at the end
    // of this statement, so the file is complete on disk before it is read.
    std::ofstream(folder.path() / "flow" / "Broken.json") << R"({"startingState": "A", "states": [)";
    const std::filesystem::path root = AssetPaths::Root();
    // The asset root is shared by the whole process, so the old one is saved above and put back
    // after the three loads. This has to come before the first ASSERT, which would return early
    // and leave later tests looking for their assets in a deleted folder.
    AssetPaths::SetRoot(folder.path());
    StateBehaviourRegistry registry;
    auto kept = std::make_shared<StateMachineDescription>("Kept");
    // The output starts out pointing at a known machine, so the last check can tell whether a
    // failed load touched it.
    std::shared_ptr<StateMachineDescription> machine = kept;
    const auto broken = StateMachineDescriptionReader::LoadByName("Broken", registry, machine);
    const auto missing = StateMachineDescriptionReader::LoadByName("Missing", registry, machine);
    const auto outside = StateMachineDescriptionReader::LoadByName("../GameFlow", registry, machine);
    AssetPaths::SetRoot(root);
    // All three must have failed before their errors are read below, as each is empty on success.
    ASSERT_TRUE(broken && missing && outside);
    EXPECT_NE(broken->file.find("Broken.json"), std::string::npos);
    EXPECT_EQ(broken->message, "is not valid JSON");
    EXPECT_NE(missing->file.find("Missing.json"), std::string::npos);
    EXPECT_NE(missing->message.find("cannot be read"), std::string::npos);
    // A name that climbs out of the folder is refused as a name, with "(name)" as the field, and
    // not reported as a file that cannot be read.
    EXPECT_EQ(outside->field, "(name)");
    EXPECT_EQ(machine, kept);
}

}  // namespace
