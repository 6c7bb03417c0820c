// The avatar's payout: a burst of five banknotes out of the avatar that carry an amount between
// them, each crediting its share to the balance at launch and raising the counter as it lands.
// It sits on the avatar's object; a scene event wired to PlayerGainMoney pays through it.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Player;

class BilletBurst : public engine::Component {
  public:
    // Banknotes per payout.
    static constexpr int kBilletCount = 5;
    // The fallback return of each banknote, in seconds of scaled time; a banknote's own return at
    // the end of its flight (at most about 1.85 s after launch) cancels it.
    static constexpr float kReturnFallbackSeconds = 2.0f;

    // Five banknotes from PoolReference's cash pool, around one unit above this object with a
    // random offset of up to 2 units and a random rotation: four carry value / 5 (truncated) and
    // the fifth the rest, so together they carry exactly `value`. They fly to the scene's avatar.
    // A banknote that cannot be had (no cash pool, a full pool, a pooled object that is no
    // banknote) pays its share at once, balance and counter together, so no money is lost.
    void PlayerGainMoney(int value);

  private:
    static void PayAtOnce(Player& player, int amount);
};

}  // namespace game
