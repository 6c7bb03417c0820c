// Feeds arbitrary bytes to the level bank's reader: it must never crash, must name a problem
// when it refuses a file, and a bank it accepts must hold a level and a looped one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/Prefab.h"
#include "game/progression/LevelsBankReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const game::AssetReader reader = game::AssetReader::FromText(
        "levels.json", std::string_view(reinterpret_cast<const char*>(data), size));
    const auto bank = game::LevelsBankReader::Read(reader, "Fuzz", [](const std::string& name) {
        return name.size() % 2 == 0 ? engine::Prefab::Make(name, nullptr) : nullptr;
    });
    if (!reader.ok()) {
        if (reader.error().message.empty()) __builtin_trap();
        return 0;
    }
    bool looped = false;
    for (const auto& chapter : bank->chapters)
        for (const auto& level : chapter->subLevels) {
            if (!level->levelPrefab) __builtin_trap();
            looped = looped || level->isLooped;
        }
    if (bank->GetTotalLevelsCountNoLooped() == 0 || !looped) __builtin_trap();
    return 0;
}
