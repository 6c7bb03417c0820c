/*
 * Splits a payment into kBilletCount shares and gives each its own banknote from the cash pool.
 * Each pass of the loop ends either with a launched Billet carrying the share or with PayAtOnce
 * crediting the player directly, so a failure affects just its own share. The player is looked up
 * first because both endings need one.
 */
#include "game/economy/BilletBurst.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/pool/ObjectPool.h"
#include "game/core/PoolReference.h"
#include "game/economy/Billet.h"
#include "game/economy/Player.h"

namespace game {

namespace {
// Durations handed to each banknote's flight: the burst's shortest length and the homing, seconds.
constexpr float kExplosionSeconds = 0.25f;
constexpr float kGoToSeconds = 0.7f;
}  // namespace

void BilletBurst::PayAtOnce(Player& player, int amount) {
    player.BilletSentToMe(amount);
    player.ReceiveBillet(amount);
}

void BilletBurst::PlayerGainMoney(int value) {
    Player* player = Player::Instance();
    if (player == nullptr) return;
    const int share = value / kBilletCount;
    // Truncated division leaves the last banknote a remainder of the same sign: 23 is paid as 4,
    // 4, 4, 4, 7, and 3 as 0, 0, 0, 0, 3.
    const int remainder = value - kBilletCount * share;
    engine::ObjectPool* pool = PoolReference::CashPool();
    for (int i = 0; i < kBilletCount; ++i) {
        const int amount = i + 1 < kBilletCount ? share : share + remainder;
        if (pool == nullptr) {
            PayAtOnce(*player, amount);
            continue;
        }
        const engine::Vector3 position =
            transform()->position() + engine::math::kUp + 2.0f * engine::Random::insideUnitSphere();
        engine::GameObject* object = pool->Spawn(position, engine::Random::rotationUniform(), nullptr);
        if (object == nullptr) {
            PayAtOnce(*player, amount);
            continue;
        }
        Billet* billet = object->GetComponent<Billet>();
        if (billet == nullptr) {
            engine::Log::Error("[ERROR] The cash pool's object " + object->name() +
                               " has no Billet; its share of " + std::to_string(amount) + " is paid at once");
            // Returned here because the continue below skips the delayed Despawn at the end of the
            // loop.
            pool->Despawn(object);
            PayAtOnce(*player, amount);
            continue;
        }
        billet->PayToPlayerAnimation(*player, kExplosionSeconds, kGoToSeconds, amount);
        pool->Despawn(object, kReturnFallbackSeconds);
    }
}

}  // namespace game
