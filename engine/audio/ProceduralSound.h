// The short effects the game makes from code instead of loading sound files.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class ProceduralSound {
    DrillHit,     // a drill biting stone: a noisy click over a short pitched knock (0.16 s)
    Sale,         // a sale: a rattle and two bright chimes, the second higher ("cha-ching", 0.75 s)
    ButtonClick,  // a user-interface press: a short bright tick (0.045 s)
    CoinPickup,   // a coin: two quick rising notes (0.3 s)
};

// "DrillHit", "Sale", "ButtonClick", "CoinPickup": the name the clip carries and the asset
// files use.
std::string_view ToString(ProceduralSound sound);
std::optional<ProceduralSound> ProceduralSoundFromName(std::string_view name);

}  // namespace engine
