// A punch: a decaying oscillation of a 3D value around the rest value it had when the tween
// started, ending exactly on that rest value. Used for hit bounces, squashes and shakes.
//
// With u the eased time fraction (linear by default), v = vibrato (>= 1) and e = elasticity
// (clamped to [0, 1]), the oscillation is 2v half-swings of equal length. Half-swing k (from 0)
// covers u in [k / 2v, (k + 1) / 2v] with local phase s in [0, 1], and
//
//     offset(u) = punch * A_k * sin(pi * s)        for even k (toward +punch)
//     offset(u) = -punch * e * A_k * sin(pi * s)   for odd k (the backward swing)
//     A_k = 1 - k / 2v                             (the swings shrink linearly)
//
// so the first swing goes toward +punch and reaches exactly punch at u = 1 / 4v, a backward swing
// with e = 0 never passes the rest value, and the value is at rest at u = 0 and u = 1.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

// The oscillation above for punch = 1: the fraction of the punch applied at time fraction u.
float PunchOffset(float u, int vibrato, float elasticity);

class PunchTween final : public Tween {
  public:
    PunchTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
               float duration, int vibrato, float elasticity);

    // The value read when the tween started, where it ends.
    Vector3 restValue() const { return rest_; }
    Vector3 punch() const { return punch_; }
    int vibrato() const { return vibrato_; }
    float elasticity() const { return elasticity_; }

  protected:
    void Startup() override;
    void Apply(float progress, int loop) override;

  private:
    std::function<Vector3()> getter_;
    std::function<void(Vector3)> setter_;
    Vector3 punch_;
    int vibrato_;
    float elasticity_;
    Vector3 rest_{0, 0, 0};
};

}  // namespace engine
