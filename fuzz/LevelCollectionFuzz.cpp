// Feeds arbitrary bytes to the scene-level catalogue's reader: it must never crash, must name a
// problem when it refuses a file, and a catalogue it accepts must hold what the reader promises:
// 1 to kMaxLevels levels of unique non-empty names, each a GameLevelInfo with a scene the check
// knows and a reward in range.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "game/flow/LevelCollectionReader.h"
#include "game/progression/GameLevelInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const game::AssetReader reader = game::AssetReader::FromText(
        "MainLevels.json", std::string_view(reinterpret_cast<const char*>(data), size));
    const auto known = [](std::string_view scene) { return scene.rfind("Mine_", 0) == 0; };
    const auto collection = game::LevelCollectionReader::Read(reader, "MainLevels", known);
    if (!reader.ok()) {
        if (reader.error().message.empty() || collection) __builtin_trap();
        return 0;
    }
    if (!collection) __builtin_trap();
    const auto& levels = collection->Levels();
    if (levels.empty() || levels.size() > game::LevelCollectionReader::kMaxLevels) __builtin_trap();
    std::set<std::string> names;
    for (const auto& level : levels) {
        const auto* info = dynamic_cast<const game::GameLevelInfo*>(level.get());
        if (info == nullptr || info->name().empty() || !names.insert(info->name()).second) __builtin_trap();
        if (!known(info->SceneName())) __builtin_trap();
        if (info->CoinsReward() < 0 || info->CoinsReward() > game::LevelCollectionReader::kMaxCoinsReward)
            __builtin_trap();
        // The catalogue's own lookups stay inside it.
        std::shared_ptr<game::LevelInfo> next;
        if (!collection->GetNextLevel(info, true, next) || !next) __builtin_trap();
    }
    return 0;
}
