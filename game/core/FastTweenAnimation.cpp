/*
 * Restarts a squash-and-stretch punch on a transform from a known scale.
 */
#include "game/core/FastTweenAnimation.h"

#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace game {

engine::TweenHandle FastTweenAnimation::BounceAnimation(engine::Transform& target, float amplitude,
                                                        float duration) {
    // Killed before the scale is reset, or a running tween could overwrite it.
    engine::Tweens::Kill(&target, false);
    target.setLocalScale(engine::Vector3(1, 1, 1));
    // Amplitude 0.5 gives (-0.5, 0.8, -0.5): thinner while taller.
    const engine::Vector3 punch(-amplitude, kStretchFactor * amplitude, -amplitude);
    return engine::DOPunchScale(target, punch, duration, kVibrato, kElasticity);
}

}  // namespace game
