// Feeds arbitrary bytes to the levels file's reader (its level templates and the bank over them):
// it must never crash, must name a problem when it refuses a file, and a bank it accepts must
// hold a level and a looped one, each with the template that builds its mine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/progression/LevelData.h"
#include "game/scenes/LevelContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const game::LevelSettings layout;
    const game::AssetReader reader = game::AssetReader::FromText(
        "levels.json", std::string_view(reinterpret_cast<const char*>(data), size));
    const auto bank = game::LevelContent::ReadBank(reader, layout);
    if (!reader.ok()) {
        if (reader.error().message.empty() || bank) __builtin_trap();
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
