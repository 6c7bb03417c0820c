// A directional light: parallel rays along the light's forward axis, like the sun. The render
// system lights the scene with the first enabled one (in the order they were enabled) plus the
// ambient colour of RenderSettings.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class LightType { Directional };

class Light final : public Component {
  public:
    ~Light() override;

    LightType type() const { return LightType::Directional; }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    // Multiplies the colour; >= 0.
    float intensity() const { return intensity_; }
    void setIntensity(float intensity) { intensity_ = intensity < 0 ? 0 : intensity; }
    // The way the light travels, in world space.
    Vector3 direction() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderSystem;

    Color color_ = Color::White();
    float intensity_ = 1;
    bool registered_ = false;
};

}  // namespace engine
