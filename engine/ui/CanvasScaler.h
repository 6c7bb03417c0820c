// Scales a root canvas to the screen: either a constant number of screen pixels per unit, or a
// reference resolution that fits the screen by width, by height, or in between (the interface is
// authored for 1080 x 1920 portrait and shown on any phone).
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasScaler : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode() const { return mode_; }
    void setUiScaleMode(ScaleMode mode) { mode_ = mode; }
    // Reference pixels; both at least 1.
    Vector2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(Vector2 resolution);
    // 0 fits the width, 1 the height, values between blend the two on a log scale. [0, 1]
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float match) { match_ = math::Clamp01(match); }
    // Pixels per unit in ConstantPixelSize mode. [Limit: > 0]
    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float factor);

    // The canvas scale factor for a screen of `screen` pixels.
    float ComputeScaleFactor(Vector2 screen) const;

  private:
    ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_{1080, 1920};
    float match_ = 0;
    float scaleFactor_ = 1;
};

}  // namespace engine
