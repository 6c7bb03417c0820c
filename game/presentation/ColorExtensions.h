// Colour helpers.
#pragma once

#include "engine/core/Math.h"

namespace game {

// Works on a by-value copy, so the caller's colour keeps its own alpha.
struct ColorExtensions {
    static engine::Color WithAlpha(engine::Color colour, float alpha) {
        colour.a = alpha;
        return colour;
    }
};

}  // namespace game
