// Scene-wide lighting values: the ambient colour that lights every face regardless of the sun,
// and the colour of blob shadows.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class RenderSettings {
  public:
    // Default a soft cool grey, so faces turned from the light still read.
    static Color ambientLight();
    static void setAmbientLight(Color color);
    // The colour blob shadows darken the ground with; its alpha scales each shadow's opacity.
    static Color blobShadowColor();
    static void setBlobShadowColor(Color color);
    // Back to the defaults (tests).
    static void Reset();
};

}  // namespace engine
