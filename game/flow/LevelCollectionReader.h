// Reads a scene-level catalogue from its data file (assets/MainLevels.json):
//
//     { "levels": [ { "name": "Mine_GrassCliff", "sceneName": "Mine_GrassCliff", "coinsReward": 100 }, … ] }
//
// Each entry is a GameLevelInfo (coinsReward optional, 100 by default). Names must be non-empty and
// unique, every scene name non-empty and, when a check is given, a scene the game knows.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/assets/AssetReader.h"
#include "game/progression/LevelCollection.h"

namespace game {

class LevelCollectionReader {
  public:
    static constexpr size_t kMaxLevels = 64;
    static constexpr size_t kMaxNameLength = 64;
    static constexpr int kMaxCoinsReward = 1'000'000'000;

    // Whether a scene of that name exists.
    using SceneCheck = std::function<bool(std::string_view sceneName)>;

    // The collection named `name` read from the document, or null with the error in the reader.
    static std::shared_ptr<LevelCollection> Read(const AssetReader& reader, std::string name,
                                                 const SceneCheck& knownScene = {});
    // The same from the data file `<name>.json` under the assets folder.
    static std::shared_ptr<LevelCollection> Load(const std::string& name, AssetError& error,
                                                 const SceneCheck& knownScene = {});
};

}  // namespace game
