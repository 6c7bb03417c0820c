// Reads the upgrades from their data file (assets/upgrades.json):
//
//     { "upgrades": [ { "playerPrefName": "MachineCount", "title": "Machines",
//                       "writes": "MachineCount", "icon": "machines",
//                       "baseValue": 3, "valuePerLevel": 1, "maxLevel": 10,
//                       "basePrice": 50, "pricePerLevel": 60 }, … ] }
//
// playerPrefName keys the stored level, so it must be unique and made of letters, digits and
// '_'; two upgrades may not write one value either, or the later would overwrite the earlier.
// The file lists 1 to kMaxUpgrades upgrades, maxLevel is 1 to kMaxLevel, prices are 0 or more.
// Each upgrade's price of the next level goes to an integer value named playerPrefName + "Price".
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/assets/AssetReader.h"
#include "game/core/FloatScriptableData.h"
#include "game/progression/UpgradeData.h"

namespace engine {
class Texture2D;
}

namespace game {

class UpgradesReader {
  public:
    // The value asset of a name, or null for a value the game does not read.
    using ValueLookup = std::function<std::shared_ptr<FloatScriptableData>(const std::string& name)>;
    // The icon of a name, or null for one the game cannot draw.
    using IconLookup = std::function<std::shared_ptr<engine::Texture2D>(const std::string& name)>;
    // Without a value lookup each value is the asset of its name (made and loaded by the reader);
    // without an icon lookup the names are kept and no icon is attached.
    struct Lookups {
        ValueLookup values;
        IconLookup icons;
    };

    static constexpr size_t kMaxUpgrades = 32;
    static constexpr int kMaxLevel = 100;
    static constexpr size_t kMaxNameLength = 64;
    // A title longer than this could not fit on a card.
    static constexpr size_t kMaxTitleLength = 24;
    // Bounds of the value curve, far beyond any sensible speed, count or boost.
    static constexpr float kValueLimit = 1e6f;

    // The upgrades of the document, their levels not yet read; errors go to the reader.
    static std::vector<std::shared_ptr<UpgradeData>> Read(const AssetReader& reader,
                                                          const Lookups& lookups = {});
    // Reads `file`; on success `upgrades` is replaced, on failure it is left alone.
    static std::optional<AssetError> Load(const std::filesystem::path& file, const Lookups& lookups,
                                          std::vector<std::shared_ptr<UpgradeData>>& upgrades);
};

}  // namespace game
