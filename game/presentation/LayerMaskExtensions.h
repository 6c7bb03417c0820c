// Layer mask helpers.
#pragma once

#include "engine/physics/LayerMask.h"

namespace game {

struct LayerMaskExtensions {
    // Whether bit (layer mod 32) of the mask is set; a negative layer wraps the same way, so any
    // number names one of the 32 layers.
    static bool HasLayer(engine::LayerMask mask, int layer) {
        const int bit = ((layer % engine::LayerMask::kLayerCount) + engine::LayerMask::kLayerCount) %
                        engine::LayerMask::kLayerCount;
        return engine::LayerMask::HasLayer(mask.value(), bit);
    }
};

}  // namespace game
