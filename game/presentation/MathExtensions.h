// Number helpers.
#pragma once

#include <algorithm>

namespace game {

struct MathExtensions {
    // `input`'s place between oldLow and oldHigh, clamped to that range, carried onto newLow to
    // newHigh. An empty old range maps everything onto newLow.
    static float Remap(float input, float oldLow, float oldHigh, float newLow, float newHigh) {
        const float p =
            oldLow == oldHigh ? 0.0f : std::clamp((input - oldLow) / (oldHigh - oldLow), 0.0f, 1.0f);
        return newLow + (newHigh - newLow) * p;
    }
};

}  // namespace game
