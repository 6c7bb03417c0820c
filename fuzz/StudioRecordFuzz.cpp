// Feeds arbitrary bytes to the reader of the studio's play-time record: it must never crash, and a
// record it accepts must be written and read back as the same record and the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/services/TrackedDatas.h"

using TG::Studio::Analytics::TrackedDatas;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto record = TrackedDatas::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!record) return 0;
    if (!std::isfinite(record->timePlayed) || !std::isfinite(record->timeSessionPlayed) ||
        !std::isfinite(record->playerDatas.lastTimeOfDeath))
        __builtin_trap();
    const std::string text = record->ToJson();
    const auto again = TrackedDatas::FromJson(text);
    if (!again || !(*again == *record) || again->ToJson() != text) __builtin_trap();
    return 0;
}
