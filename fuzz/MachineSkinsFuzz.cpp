// Feeds arbitrary bytes to the paint jobs' reader: it must never crash, must name a problem when
// it refuses a file and then leave the default set, and a set it accepts must be one the shop can
// show: a bounded list of uniquely named paint jobs whose first is there from level 1.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "game/machines/MachineSkinSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const game::AssetReader reader = game::AssetReader::FromText(
        "skins.json", std::string_view(reinterpret_cast<const char*>(data), size));
    const game::MachineSkinSet set = game::MachineSkinSet::Read(reader);
    if (!reader.ok()) {
        if (reader.error().message.empty() || reader.error().field.empty()) __builtin_trap();
        if (set.size() != game::MachineSkinSet{}.size()) __builtin_trap();
        return 0;
    }
    if (set.size() == 0 || set.size() > game::MachineSkinSet::kMaxSkins) __builtin_trap();
    if (!set.IsUnlocked(0, 1)) __builtin_trap();
    std::set<std::string> names;
    for (const auto& skin : set.skins) {
        if (skin.name.empty() || skin.name.size() > game::MachineSkinSet::kMaxNameLength) __builtin_trap();
        if (!names.insert(skin.name).second) __builtin_trap();
        if (skin.unlockLevel < 1 || skin.unlockLevel > game::MachineSkinSet::kMaxUnlockLevel)
            __builtin_trap();
        for (const float channel : {skin.color.r, skin.color.g, skin.color.b, skin.color.a})
            if (!(channel >= 0 && channel <= 1)) __builtin_trap();
    }
    return 0;
}
