// Colour statistics for tests that read a drawn frame back: they judge regions by their colour
// (brightness, how far from grey, a mean over a patch) instead of comparing exact pixels, which
// differ between drivers and contexts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace testing_support {

inline float Brightness(engine::Color c) {
    return (c.r + c.g + c.b) / 3.0f;
}

// The spread between the strongest and weakest channel: zero for greys.
inline float Chroma(engine::Color c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

inline std::string Describe(engine::Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Mean colour of the pixels within `radius` (a square) of a screen point, pixels from the
// bottom-left; a failure when the whole patch is off the frame.
inline engine::Color MeanAround(const engine::Texture2D& image, engine::Vector2 at, int radius) {
    engine::Color sum(0, 0, 0, 0);
    int n = 0;
    for (int y = static_cast<int>(at.y) - radius; y <= static_cast<int>(at.y) + radius; ++y) {
        for (int x = static_cast<int>(at.x) - radius; x <= static_cast<int>(at.x) + radius; ++x) {
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
            sum = sum + image.GetPixel(x, y);
            ++n;
        }
    }
    if (n == 0) {
        ADD_FAILURE() << "(" << at.x << ", " << at.y << ") is off the screen";
        return sum;
    }
    return sum * (1.0f / static_cast<float>(n));
}

}  // namespace testing_support
