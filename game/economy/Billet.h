// A banknote: the pooled 3D money object that makes a payout visible. Sent to the avatar it
// credits its amount to the balance at launch, bursts up and out, homes back onto the avatar and,
// on landing, raises the counter by the same amount before shrinking back into its pool.
//
// Each flight is a routine on the banknote that advances on the scaled frame time (slow motion
// slows it). Switching the banknote off (its pool taking it back, say) ends the flight and its
// tweens, so a reused banknote never carries the end of an earlier flight.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/TweenHandle.h"
#include "game/core/ObjectPoolRef.h"
#include "game/economy/ItemData.h"

namespace game {

class Player;

class Billet : public engine::Component {
  public:
    // Length of the grow-in at launch and of the shrink at the end, in seconds.
    static constexpr float kScaleSeconds = 0.2f;

    // Credits `value` to the balance now (player.BilletSentToMe), grows in over 0.2 s, then flies:
    // a burst of explosionDuration to explosionDuration + 0.7 s (seconds, scaled), a homing of
    // goToDuration seconds onto one unit above the avatar's current position, and on arrival
    // player.ReceiveBillet(value) and a 0.2 s shrink, after which the banknote returns itself to
    // the pool billetsPoolRef names. A flight already under way is dropped first.
    void PayToPlayerAnimation(Player& player, float explosionDuration, float goToDuration, int value);

    // An aimed parabola flight from here to `target` over about (duration - 0.2) / 1.35 seconds,
    // then a 0.2 s shrink; OnPayComplete is raised once at the end and cleared. Stores `value`.
    // The banknote stays out of its pool on this path: the caller decides what becomes of it.
    Billet& Pay(engine::Vector3 target, float duration, int value);

    // Ends the flight and the tweens of this banknote.
    void OnDisable() override;

    // Scene data.
    std::shared_ptr<ItemData> moneyData;  // editor reference, not read
    // The pool this banknote returns itself to; expected to be PoolReference's cash pool.
    std::shared_ptr<ObjectPoolRef> billetsPoolRef;
    // Height profile of the aimed flight over the time ratio 0 to 1 (a hump: 0, 1, 0).
    engine::AnimationCurve parabola;
    // Height scale of both flights, in world units.
    float parabolaHeight = 1;
    // The amount carried.
    int value = 1;

    // Raised once at the end of the aimed flight, then cleared.
    std::function<void()> OnPayComplete;

  private:
    engine::Routine FlyToPlayer(engine::WeakRef<Player> player, float explosionDuration, float goToDuration,
                                int amount);
    engine::Routine FlyTo(engine::Vector3 target, float duration);
    void StopFlight();
    void GrowIn();
    // Back to the pool billetsPoolRef names; to the pool that made it when that one does not hold it.
    void ReturnToPool();

    engine::RoutineHandle flight_;
};

}  // namespace game
