// A coloured outline around an object and its children's meshes, drawn over everything else
// so a selected machine reads even behind stone. Fields keep the names of the outline library the
// game was written against. A transparent colour or a zero width draws nothing.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Outline final : public Component {
  public:
    ~Outline() override;

    Color OutlineColor = Color::White();
    // How far the silhouette grows, in pixels; >= 0.
    float OutlineWidth = 1;
    // Soft fall-off beyond the outline, in pixels; 0 for a hard edge.
    float BlurWidth = 0;

    // Whether it draws this frame: enabled on an active object, visible colour, some width.
    bool visible() const { return isActiveAndEnabled() && OutlineColor.a > 0 && OutlineWidth > 0; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderSystem;

    bool registered_ = false;
};

}  // namespace engine
