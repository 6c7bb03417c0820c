// The paint jobs a player can give the drilling machines, read from a designer's data file: each
// one's name, body colour and the level that unlocks it. The first is the one every player starts
// with, so it must be there from level 1.
//
//     { "skins": [ { "name": "yellow", "color": "#FFC21A", "unlockLevel": 1 },
//                  { "name": "red", "color": "#E5484D", "unlockLevel": 2 }, … ] }
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/assets/AssetReader.h"

namespace game {

struct MachineSkinInfo {
    std::string name;
    engine::Color color;
    // The level number (level id + 1) from which the paint job can be chosen. [1 to kMaxUnlockLevel]
    int unlockLevel = 1;
};

struct MachineSkinSet {
    static constexpr const char* kAssetName = "skins.json";
    // A gallery of a screen or two; a bound keeps a wrong file from filling the shop.
    static constexpr size_t kMaxSkins = 16;
    static constexpr int kMaxUnlockLevel = 999;
    static constexpr size_t kMaxNameLength = 32;

    // Before a file is read: the machines' own yellow alone, so a machine looks as it always did.
    std::vector<MachineSkinInfo> skins = {{"yellow", engine::Color::FromHex("#FFC21A"), 1}};

    size_t size() const { return skins.size(); }
    // Whether `index` names a paint job of the set that `levelNumber` (level id + 1) has reached.
    bool IsUnlocked(int index, int levelNumber) const;

    // Reads the set at the root of a skins file. Problems are recorded in the reader, naming the
    // field; the result is then the default set.
    static MachineSkinSet Read(const AssetReader& reader);
    // Reads `file`. Returns the first problem (naming the file and the field), or nothing when
    // `set` was filled.
    static std::optional<AssetError> Load(const std::filesystem::path& file, MachineSkinSet& set);
};

}  // namespace game
