/*
 * Swings a vector away from its rest value and back with shrinking strength. Startup reads the
 * rest value, and Apply then writes rest plus the punch scaled by PunchOffset, never building on
 * the previously written value, so errors do not add up.
 */
#include "engine/tween/PunchTween.h"

#include <algorithm>
#include <cmath>

namespace engine {

float PunchOffset(float u, int vibrato, float elasticity) {
    if (!(u > 0.0f) || u >= 1.0f) return 0.0f;
    // Each vibrato is one swing forward and one back. With vibrato 2, u = 0.375 gives x = 1.5, so
    // k = 1, phase = 0.5, amplitude = 0.75 and the result is -0.75 * e.
    const int halfSwings = 2 * std::max(1, vibrato);
    const float e = std::clamp(elasticity, 0.0f, 1.0f);
    const float x = u * static_cast<float>(halfSwings);
    const int k = std::min(static_cast<int>(x), halfSwings - 1);
    const float phase = x - static_cast<float>(k);
    const float amplitude = 1.0f - static_cast<float>(k) / static_cast<float>(halfSwings);
    const float swing = amplitude * std::sin(math::kPi * phase);
    return k % 2 == 0 ? swing : -e * swing;
}

PunchTween::PunchTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
                       float duration, int vibrato, float elasticity)
    : getter_(std::move(getter)),
      setter_(std::move(setter)),
      punch_(punch),
      vibrato_(std::max(1, vibrato)),
      elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
    SetDurationArgument(duration);
}

void PunchTween::Startup() {
    if (getter_) rest_ = getter_();
}

void PunchTween::Apply(float progress, int loop) {
    (void)loop;
    if (!setter_) return;
    const float offset = PunchOffset(progress, vibrato_, elasticity_);
    // At rest exactly, not rest plus a rounding residue.
    setter_(offset == 0.0f ? rest_ : rest_ + punch_ * offset);
}

}  // namespace engine
