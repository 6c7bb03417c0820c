// Stretches a platform's texture with its length: at its first frame the second material of the
// object's mesh renderer repeats its main texture five times per unit of the object's x scale
// along x, with a y tiling of 0.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class PlatformTiling : public engine::Component {
  public:
    static constexpr float kRepeatsPerUnit = 5;

    // The renderer keeps a material of its own in second place, so platforms of other lengths
    // sharing the material keep their tiling. A renderer with fewer than two materials is
    // reported and left as it is.
    void Start() override;
};

}  // namespace game
