// Rounding to the nearest integer with ties going to the even neighbour, the rule the money texts
// and amounts are written against; independent of the floating-point rounding mode.
#pragma once

#include <cmath>

namespace game {

// Not-a-number and infinities come back as they are.
inline double RoundHalfToEven(double value) {
    if (!std::isfinite(value)) return value;
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1.0;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

inline float RoundHalfToEven(float value) {
    if (!std::isfinite(value)) return value;
    const float below = std::floor(value);
    const float fraction = value - below;
    if (fraction < 0.5f) return below;
    if (fraction > 0.5f) return below + 1.0f;
    return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

}  // namespace game
