// Feeds arbitrary bytes to the upgrades' reader: it must never crash, must name a problem when it
// refuses a file, and the upgrades of a file it accepts must keep the promised limits and price
// every level they can reach within the integer range, starting at their base price.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "game/core/DataTables.h"
#include "game/progression/UpgradesReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const game::AssetReader reader = game::AssetReader::FromText(
        "upgrades.json", std::string_view(reinterpret_cast<const char*>(data), size));
    const auto upgrades = game::UpgradesReader::Read(reader);
    if (!reader.ok()) {
        if (reader.error().message.empty() || !upgrades.empty()) __builtin_trap();
        game::ResetDataTablesForTests();
        return 0;
    }
    if (upgrades.empty() || upgrades.size() > game::UpgradesReader::kMaxUpgrades) __builtin_trap();
    std::set<std::string> names;
    for (const auto& upgrade : upgrades) {
        if (!names.insert(upgrade->playerPrefName).second) __builtin_trap();
        if (upgrade->maxLevel < 1 || upgrade->maxLevel > game::UpgradesReader::kMaxLevel) __builtin_trap();
        if (upgrade->basePrice < 0 || upgrade->pricePerLevel < 0) __builtin_trap();
        if (!upgrade->valueIntData || !upgrade->priceIntData) __builtin_trap();
        // Level 0 costs the base price whatever the level number; every price is one of the range.
        for (const float factor : {0.9f, 1.0f, 13.7f})
            if (game::UpgradeData::ComputePrice(upgrade->basePrice, upgrade->pricePerLevel, 0, factor) !=
                upgrade->basePrice)
                __builtin_trap();
        int previous = 0;
        for (int level = 0; level <= upgrade->maxLevel; ++level) {
            const int price =
                game::UpgradeData::ComputePrice(upgrade->basePrice, upgrade->pricePerLevel, level, 3.5f);
            if (price < previous) __builtin_trap();
            previous = price;
        }
    }
    // The value and price assets live in the process-wide tables; a run must not pile them up.
    game::ResetDataTablesForTests();
    return 0;
}
