// Reads the level bank from its data file (assets/levels.json):
//
//     { "playerPrefIDKey": "CurrentLevelID",            (optional)
//       "chapters": [ { "name": "GrassCliff",
//                       "subLevels": [ { "name": "GrassCliff_1", "isLooped": true,
//                                        "levelTemplate": "Mine_GrassCliff_1" }, … ] }, … ] }
//
// Names must be non-empty and unique (a sub-level's name keys its stored state), the bank must
// hold a sub-level and flag at least one isLooped (play goes on through those after the last
// level), and every level template must be one the game knows when a lookup is given.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/assets/AssetReader.h"
#include "game/progression/LevelsBank.h"

namespace engine {
class Prefab;
}

namespace game {

class LevelsBankReader {
  public:
    // The level template of a name, or null for a name the game does not know.
    using TemplateLookup = std::function<std::shared_ptr<const engine::Prefab>(const std::string& name)>;

    static constexpr size_t kMaxChapters = 64;
    static constexpr size_t kMaxSubLevelsPerChapter = 64;
    static constexpr size_t kMaxNameLength = 64;

    // The bank named `name` read from the document; errors go to the reader. Without a lookup
    // the template names are kept and no template is attached.
    static std::shared_ptr<LevelsBank> Read(const AssetReader& reader, std::string name,
                                            const TemplateLookup& lookup = {});
    // Reads `file`; on success `bank` is replaced, on failure it is left alone.
    static std::optional<AssetError> Load(const std::filesystem::path& file, const TemplateLookup& lookup,
                                          std::shared_ptr<LevelsBank>& bank);
};

}  // namespace game
