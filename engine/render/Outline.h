// A coloured outline around an object and its children's meshes, drawn where the object can be
// seen: what stands in front of the object hides its outline too, so a crowd of outlined machines
// reads as separate machines. Fields keep the names of the outline library the game was written
// against. A transparent colour or a zero width draws nothing.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Outline final : public Component {
  public:
    ~Outline() override;

    Color OutlineColor = Color::White();
    // How far the silhouette grows, in pixels of a screen ReferenceHeight pixels high; >= 0.
    float OutlineWidth = 1;
    // Soft fall-off beyond the outline, in the same pixels; 0 for a hard edge.
    float BlurWidth = 0;
    // The screen height, pixels, at which the widths above are plain pixels. On another screen
    // they scale with its height, so the outline keeps its look from a small window to a tall
    // phone; 0 or less keeps them plain pixels on every screen.
    float ReferenceHeight = 960;

    // Whether it draws this frame: enabled on an active object, visible colour, some width.
    bool visible() const { return isActiveAndEnabled() && OutlineColor.a > 0 && OutlineWidth > 0; }
    // Pixels per width unit on a drawable `screenHeight` pixels high.
    float PixelScale(int screenHeight) const {
        return ReferenceHeight > 0 && screenHeight > 0 ? static_cast<float>(screenHeight) / ReferenceHeight
                                                       : 1.0f;
    }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderSystem;

    bool registered_ = false;
};

}  // namespace engine
