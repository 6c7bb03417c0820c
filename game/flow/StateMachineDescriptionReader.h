// Reads a state machine description from its data file (assets/flow/<name>.json):
//
//     { "startingState": "Menu", "defaultState": "Idle",              (defaultState optional)
//       "states": [ { "name": "Menu", "behaviours": ["BasicStateBehaviour"] }, … ],
//       "transitions": [ { "from": "Menu", "to": "InGame", "mode": "Manual" },
//                        { "from": "InGame", "to": "Win", "mode": "Automatic",
//                          "conditions": [ { "type": "Int", "data": "ChapterCompleted",
//                                            "comparison": "Equals", "local": 1 } ] }, … ] }
//
// State names are unique; the starting, default, "from" and "to" states name listed states;
// every behaviour is one the registry knows (a behaviour named in several states is one object,
// as a shared data asset would be). mode is Automatic, Manual or AutomaticAndManual. A condition's
// type is Bool, Float, Int or String; data names the observable value of that type; comparison is
// Greater, Less, Equals or NotEqual; it compares with a constant ("local", of the type) or with
// another observable ("comparedData"), exactly one of the two.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/assets/AssetReader.h"
#include "game/flow/StateBehaviourRegistry.h"
#include "game/flow/StateMachineDescription.h"

namespace game {

class StateMachineDescriptionReader {
  public:
    static constexpr size_t kMaxStates = 64;
    static constexpr size_t kMaxTransitions = 256;
    static constexpr size_t kMaxBehavioursPerState = 16;
    static constexpr size_t kMaxConditionsPerTransition = 16;
    static constexpr size_t kMaxNameLength = 64;

    // The machine named `name` read from the document; errors go to the reader (then the result
    // is null).
    static std::shared_ptr<StateMachineDescription> Read(const AssetReader& reader, std::string name,
                                                         const StateBehaviourRegistry& registry);
    // Reads `file`, naming the machine after the file's stem; on success `machine` is replaced,
    // on failure it is left alone.
    static std::optional<AssetError> Load(const std::filesystem::path& file,
                                          const StateBehaviourRegistry& registry,
                                          std::shared_ptr<StateMachineDescription>& machine);
    // The machine of a name ("GameFlow"), from flow/<name>.json under the data folder. A name
    // that is not made of letters, digits and '_' is refused.
    static std::optional<AssetError> LoadByName(std::string_view name, const StateBehaviourRegistry& registry,
                                                std::shared_ptr<StateMachineDescription>& machine);
    // The file of a machine's name, relative to the data folder.
    static std::string FileName(std::string_view name);
};

}  // namespace game
