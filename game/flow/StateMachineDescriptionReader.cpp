/*
 * Turns a JSON document into a StateMachineDescription in a fixed order: states, then the starting
 * and default states, then transitions with their conditions, then behaviours. Each stage relies
 * on the ones before it, as references are looked up among the states already read and behaviour
 * factories receive the finished machine. Errors are recorded on the reader instead of being
 * returned, so the steps test reader.ok() before going on, and a machine left half built by an
 * error is dropped at the end. LoadByName checks the name and calls Load, which opens the file and
 * calls Read.
 */
#include "game/flow/StateMachineDescriptionReader.h"

#include <climits>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "game/flow/BoolConditionData.h"
#include "game/flow/FloatConditionData.h"
#include "game/flow/IntConditionData.h"
#include "game/flow/StringConditionData.h"

namespace game {

namespace {

using Field = AssetReader::Field;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Returns the text even when it has reported an error, so callers have to test the reader or the
// result. A name of 64 characters passes and one of 65 fails.
std::string ReadName(const Field& field) {
    std::string name = field.String();
    if (name.empty()) {
        field.Fail("must not be empty");
    } else if (name.size() > StateMachineDescriptionReader::kMaxNameLength) {
        field.Fail("is longer than " + std::to_string(StateMachineDescriptionReader::kMaxNameLength) +
                   " characters");
    }
    return name;
}

// The listed state a field names; null (and an error) otherwise.
std::shared_ptr<State> ReadStateReference(const Field& field,
                                          const std::map<std::string, std::shared_ptr<State>>& states) {
    // An empty name finds nothing, since ReadName keeps empty names out of the map.
    const std::string name = field.String();
    auto it = states.find(name);
    if (it != states.end()) return it->second;
    field.Fail("names no state of the machine (" + Quoted(name) + ")");
    return nullptr;
}

// Fails with the accepted words when `field` is none of them; the index of the word otherwise.
int ReadWord(const Field& field, const std::vector<std::string>& words) {
    const std::string word = field.String();
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] == word) return static_cast<int>(i);
    // Joins the words for the message, with "or" before the last: "Greater, Less, Equals or
    // NotEqual".
    std::string list;
    for (size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : (i + 1 == words.size() ? " or " : ", ")) + words[i];
    field.Fail("must be " + list);
    return 0;
}

// Shared body for the four condition types. Condition is the class to build, Asset the observable
// it watches, and readLocal reads a constant of the matching type from the "local" field.
template <class Condition, class Asset, class ReadLocal>
std::shared_ptr<IStateMachineTransitionCompare> ReadCondition(const Field& entry, Comparison comparison,
                                                              ReadLocal readLocal) {
    auto condition = std::make_shared<Condition>();
    condition->m_comparison = comparison;
    const std::string data = ReadName(entry["data"]);
    // An empty name has already been reported by ReadName, so no asset is created for it.
    if (!data.empty()) condition->m_Data = CreateAsset<Asset>(data);
    condition->m_compareLocal = entry.Has("local");
    if (condition->m_compareLocal) {
        condition->m_ComparedLocal = readLocal(entry["local"]);
    } else {
        const std::string compared = ReadName(entry["comparedData"]);
        if (!compared.empty()) condition->m_ComparedData = CreateAsset<Asset>(compared);
    }
    return condition;
}

std::shared_ptr<IStateMachineTransitionCompare> ReadCondition(const Field& entry) {
    // The index returned drives the switch below, so this word order and the case numbers must
    // change together. An unknown word gives 0 and is read on as Bool, which does no harm because
    // the error makes Read return null.
    const int type = ReadWord(entry["type"], {"Bool", "Float", "Int", "String"});
    // The index is cast straight to Comparison, so the words must stay in the order of its
    // enumerators.
    const auto comparison =
        static_cast<Comparison>(ReadWord(entry["comparison"], {"Greater", "Less", "Equals", "NotEqual"}));
    const bool local = entry.Has("local"), data = entry.Has("comparedData");
    if (local && data) entry.Fail("compares with both \"local\" and \"comparedData\": give one of them");
    if (!local && !data) entry.Fail("compares with nothing: give \"local\" or \"comparedData\"");
    switch (type) {
        case 0:
            return ReadCondition<BoolConditionData, BoolScriptableData>(
                entry, comparison, [](const Field& f) { return f.Bool(); });
        case 1:
            return ReadCondition<FloatConditionData, FloatScriptableData>(
                entry, comparison, [](const Field& f) {
                    // lowest() is the most negative float; min() would be the smallest positive
                    // normal value and would shut out zero and negative constants.
                    return f.Float(std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
                });
        case 2:
            return ReadCondition<IntConditionData, IntScriptableData>(
                entry, comparison, [](const Field& f) { return f.Int(INT_MIN, INT_MAX); });
        default:
            return ReadCondition<StringConditionData, StringScriptableData>(
                entry, comparison, [](const Field& f) { return f.String(); });
    }
}

// With 65 states and a limit of 64 this gives "lists 65 states, more than 64".
std::string CountText(size_t count, const char* what, size_t limit) {
    return "lists " + std::to_string(count) + " " + what + ", more than " + std::to_string(limit);
}

}  // namespace

std::shared_ptr<StateMachineDescription> StateMachineDescriptionReader::Read(
    const AssetReader& reader, std::string name, const StateBehaviourRegistry& registry) {
    auto machine = std::make_shared<StateMachineDescription>(std::move(name));
    const Field root = reader.root();

    // States first, by name, so every reference below can be checked.
    std::map<std::string, std::shared_ptr<State>> states;
    const Field stateList = root["states"];
    const size_t stateCount = stateList.size();
    // A count of zero is reported as an empty list only when nothing has failed before it.
    if (reader.ok() && stateCount == 0) stateList.Fail("must list at least one state");
    // The failure also stops the loop below, whose condition tests the reader, so no state of an
    // oversized list is built.
    if (stateCount > kMaxStates) stateList.Fail(CountText(stateCount, "states", kMaxStates));
    for (size_t i = 0; reader.ok() && i < stateCount; ++i) {
        const Field nameField = stateList.At(i)["name"];
        std::string stateName = ReadName(nameField);
        if (!reader.ok()) break;
        if (states.contains(stateName)) {
            nameField.Fail("names a state already named before");
            break;
        }
        auto state = std::make_shared<State>(stateName);
        states.emplace(std::move(stateName), state);
        // Each completed pass adds exactly one state, so _states[i] matches entry i of the
        // "states" list. The behaviour stage depends on this.
        machine->_states.push_back(std::move(state));
    }

    if (reader.ok()) machine->_startingState = ReadStateReference(root["startingState"], states);
    if (reader.ok() && root.Has("defaultState"))
        machine->_defaultState = ReadStateReference(root["defaultState"], states);

    const Field transitions = root["transitions"];
    const size_t transitionCount = reader.ok() ? transitions.size() : 0;
    if (transitionCount > kMaxTransitions)
        transitions.Fail(CountText(transitionCount, "transitions", kMaxTransitions));
    for (size_t i = 0; reader.ok() && i < transitionCount; ++i) {
        const Field entry = transitions.At(i);
        auto transition = std::make_shared<StateTransition>();
        transition->startState = ReadStateReference(entry["from"], states);
        if (reader.ok()) transition->endState = ReadStateReference(entry["to"], states);
        // As with Comparison, the word order must match the enumerators of TransitionMode.
        if (reader.ok())
            transition->transitionMode = static_cast<TransitionMode>(
                ReadWord(entry["mode"], {"Automatic", "Manual", "AutomaticAndManual"}));
        if (reader.ok() && entry.Has("conditions")) {
            const Field conditions = entry["conditions"];
            const size_t conditionCount = conditions.size();
            if (conditionCount > kMaxConditionsPerTransition)
                conditions.Fail(CountText(conditionCount, "conditions", kMaxConditionsPerTransition));
            for (size_t c = 0; reader.ok() && c < conditionCount; ++c)
                transition->transitionConditions.push_back(ReadCondition(conditions.At(c)));
        }
        // A transition that failed partway is still added here, but the error ends the loop and
        // the machine is never returned.
        machine->_stateTransitions.push_back(std::move(transition));
    }

    // Behaviours last: their factories see the whole machine. One object per name, shared by
    // every state that lists it.
    std::map<std::string, std::shared_ptr<IStateBehaviour>> made;
    for (size_t i = 0; reader.ok() && i < stateCount; ++i) {
        const Field behaviours = stateList.At(i)["behaviours"];
        const size_t behaviourCount = behaviours.size();
        if (behaviourCount > kMaxBehavioursPerState)
            behaviours.Fail(CountText(behaviourCount, "behaviours", kMaxBehavioursPerState));
        // The reference stays valid through the inner loop because no states are added at this
        // stage.
        State& state = *machine->_states[i];
        for (size_t b = 0; reader.ok() && b < behaviourCount; ++b) {
            const Field field = behaviours.At(b);
            const std::string behaviourName = field.String();
            if (!reader.ok()) break;
            auto it = made.find(behaviourName);
            // If "Menu" and "Shop" both list the same behaviour, the first creates it and the
            // second finds it here.
            if (it == made.end()) {
                auto behaviour = registry.Create(behaviourName, *machine);
                // Null stands for both an unregistered name and a factory that returned nothing;
                // the message lists the registered names to help with misspellings.
                if (!behaviour) {
                    std::string known;
                    for (const auto& knownName : registry.Names())
                        known += (known.empty() ? "" : ", ") + knownName;
                    field.Fail("names no state behaviour the game knows (" + Quoted(behaviourName) +
                               "; known: " + known + ")");
                    break;
                }
                it = made.emplace(behaviourName, std::move(behaviour)).first;
            }
            // Repeats within one state are kept, so a behaviour listed twice there is called twice
            // on each enter and exit.
            state.stateBehaviours.push_back(it->second);
        }
    }

    if (!reader.ok()) return nullptr;
    return machine;
}

std::optional<AssetError> StateMachineDescriptionReader::Load(
    const std::filesystem::path& file, const StateBehaviourRegistry& registry,
    std::shared_ptr<StateMachineDescription>& machine) {
    AssetReader reader(file);
    std::shared_ptr<StateMachineDescription> read;
    // Reads into a local, so the caller's machine stays as it was on failure. The stem of
    // "flow/GameFlow.json" names the machine "GameFlow".
    if (reader.ok()) read = Read(reader, file.stem().string(), registry);
    // Covers both a file that could not be opened or parsed and an error found while reading the
    // machine.
    if (!reader.ok()) return reader.error();
    machine = std::move(read);
    return std::nullopt;
}

std::string StateMachineDescriptionReader::FileName(std::string_view name) {
    return "flow/" + std::string(name) + ".json";
}

std::optional<AssetError> StateMachineDescriptionReader::LoadByName(
    std::string_view name, const StateBehaviourRegistry& registry,
    std::shared_ptr<StateMachineDescription>& machine) {
    bool plain = !name.empty() && name.size() <= kMaxNameLength;
    // Slashes and dots are refused along with other symbols, so a name cannot point outside the
    // flow folder. The explicit ASCII ranges keep the result independent of the locale.
    for (const char c : name)
        plain =
            plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (!plain)
        return AssetError{FileName(name), "(name)",
                          "is no state machine name: use 1 to " + std::to_string(kMaxNameLength) +
                              " letters, digits and '_'"};
    return Load(AssetPaths::Resolve(FileName(name)), registry, machine);
}

}  // namespace game
