// The process-wide seedable random source. One seed makes every draw of a run repeatable.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
  public:
    static void InitState(uint32_t seed);
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1].
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    // A rotation drawn uniformly over all orientations.
    static Quaternion rotationUniform();
};

}  // namespace engine
