// The one bounce every piece of hit and warning feedback shares (a mined block, a stone-gain
// label, the inventory panel, the full-warning sign), so they all squash and stretch alike.
#pragma once

#include "engine/scene/Transform.h"
#include "engine/tween/TweenHandle.h"

namespace game {

class FastTweenAnimation {
  public:
    FastTweenAnimation() = delete;

    // Stops every running tween of `target` where it is (none is completed), puts its local scale
    // back to (1, 1, 1), then punches the scale by (-amplitude, 1.6 * amplitude, -amplitude) over
    // `duration` seconds of scaled time, with one vibration and elasticity 1.1 (the tweening
    // library caps elasticity at 1). Restarting from scale 1 is what keeps rapid repeated bounces
    // from drifting the object's size.
    static engine::TweenHandle BounceAnimation(engine::Transform& target, float amplitude, float duration);

    // The bounce's fixed shape.
    static constexpr float kStretchFactor = 1.6f;
    static constexpr int kVibrato = 1;
    static constexpr float kElasticity = 1.1f;
};

}  // namespace game
