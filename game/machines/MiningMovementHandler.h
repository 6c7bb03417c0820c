// The drill head's push while drilling: it moves forward along its local Z as the block wears
// (deeper the less life is left), shakes back and forth on top of that, and slides home when the
// drilling stops.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"

namespace game {

class MiningMovementHandler : public engine::Component {
  public:
    // Local Z of the head at no life left, and how much less it is at full life.
    static constexpr float kDeepestPush = 1.8f;
    static constexpr float kPushRange = 1.3f;
    // Share of the way to the target covered per second of scaled time (times the frame time).
    static constexpr float kEaseSharpness = 8;
    // Seconds of scaled time the head takes to slide home.
    static constexpr float kReturnSeconds = 0.28f;

    // Starts the push (once; later calls change nothing until StopMining).
    void StartMining();
    // Ends the push and slides the head's local Z back to 0.
    void StopMining();
    // Each frame while drilling, with the block's life ratio `lifePercentage` (life / full life):
    // the head eases toward its push depth and the shake is added (see the source).
    void UpdateBlockLife(float lifePercentage);

    // PingPong(t, L) = L - |(t mod 2L) - L|, the remainder taken in [0, 2L); 0 when L <= 0.
    static float PingPong(float t, float length);

    // Scene data.
    float pingPongMax = 0.2f;  // shake amplitude, local units
    float pingPongSPeed = 5;   // shake rate, per second of game time

    // State.
    bool isMining = false;
    float zPositionTarget = 0;

  private:
    engine::TweenHandle returnTween_;
};

}  // namespace game
