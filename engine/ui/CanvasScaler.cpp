#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasScaler::setReferenceResolution(Vector2 resolution) {
    referenceResolution_ = {std::max(1.0f, resolution.x), std::max(1.0f, resolution.y)};
}

void CanvasScaler::setScaleFactor(float factor) {
    scaleFactor_ = factor > 0 ? factor : 1;
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (mode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
    screen = {std::max(1.0f, screen.x), std::max(1.0f, screen.y)};
    // Blending the logarithms keeps a match of 0.5 fair: doubling the width and halving the height
    // leave the scale unchanged.
    const float logWidth = std::log2(screen.x / referenceResolution_.x);
    const float logHeight = std::log2(screen.y / referenceResolution_.y);
    return std::exp2(math::LerpUnclamped(logWidth, logHeight, match_));
}

}  // namespace engine
