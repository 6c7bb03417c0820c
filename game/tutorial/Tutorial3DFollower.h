// An invisible point in the world that the tutorial's hand picture is kept over: it sits on one
// target (static), sweeps back and forth between two (ping-pong, in phase with the game's clock),
// or runs from the first to the second and jumps back (one way, in real time).
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/routine/Routine.h"
#include "game/core/Singleton.h"

namespace engine {
class Transform;
}

namespace game {

class Tutorial3DFollower : public Singleton<Tutorial3DFollower> {
  public:
    enum class FollowingBehaviour { STATIC = 0, PINGPONG = 1 };

    // Divisor of the two moving behaviours' speed: a full sweep takes power ÷ distance seconds.
    // [Limit: > 0; otherwise the point holds on the first target]
    float power = 1;
    // Editor data; the operations below do not read it.
    FollowingBehaviour currentFollowingBehaviour = FollowingBehaviour::STATIC;
    // While true, the hand is moved over the point after every frame's updates.
    bool isFollowing = false;

    // Each stops the running behaviour first and shows the hand. A missing target is reported and
    // leaves the follower idle.
    void SetStatic(engine::Transform* transformToFollow);
    void StartPingPongFollowing(engine::Transform* transformToFollow1, engine::Transform* transformToFollow2);
    void StartMovement1To2Following(engine::Transform* transformToFollow1,
                                    engine::Transform* transformToFollow2);
    // Stops the behaviour; the point and the hand stay where they are, the hand is hidden.
    void EndFollowing();

    void LateUpdate() override;

  private:
    bool Begin(engine::Transform* first, engine::Transform* second, bool needsSecond, const char* behaviour);
    // distance ÷ power, or 0 (with a warning) when power cannot divide.
    float SweepSpeed(float distance) const;
    engine::Routine StaticFollowing(engine::WeakRef<engine::Transform> target);
    engine::Routine PingPongFollowing(engine::WeakRef<engine::Transform> first,
                                      engine::WeakRef<engine::Transform> second);
    engine::Routine Movement1To2Following(engine::WeakRef<engine::Transform> first,
                                          engine::WeakRef<engine::Transform> second);
};

}  // namespace game
