/*
 * Translates between sounds and their names through one table, searched from the front in both
 * directions.
 */
#include "engine/audio/ProceduralSound.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// A sound without a row here reads as "Unknown" and cannot be found by name.
constexpr std::array<std::pair<ProceduralSound, std::string_view>, 4> kNames{{
    {ProceduralSound::DrillHit, "DrillHit"},
    {ProceduralSound::Sale, "Sale"},
    {ProceduralSound::ButtonClick, "ButtonClick"},
    {ProceduralSound::CoinPickup, "CoinPickup"},
}};
}  // namespace

std::string_view ToString(ProceduralSound sound) {
    for (const auto& [value, name] : kNames) {
        if (value == sound) return name;
    }
    return "Unknown";
}

// The match is exact, case included: "sale" gives nullopt.
std::optional<ProceduralSound> ProceduralSoundFromName(std::string_view name) {
    for (const auto& [value, known] : kNames) {
        if (known == name) return value;
    }
    return std::nullopt;
}

}  // namespace engine
