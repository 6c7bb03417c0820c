// The pool of physical coins that payouts tumble out as: the coins are made once at creation and
// taken from a first-in first-out queue of idle ones; a coin goes back to the queue as it lands.
//
// The money is always paid in full: the balance is credited at once, and a share that finds no
// idle coin (more coins asked for than are idle) goes to the counter at once instead of flying.
// A coin count below 1 is taken as 1, with a "[WARNING]".
#pragma once

#include <deque>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "game/core/Singleton.h"

namespace engine {
class Prefab;
class Transform;
}  // namespace engine

namespace game {

class Coin3D;

class CoinsPool : public Singleton<CoinsPool> {
  public:
    // Radius of the random offset of every coin but the last around the spawn point.
    static constexpr float kSpawnSpread = 0.5f;
    // How far the launch direction leans sideways from the player's forward, either way.
    static constexpr float kSideLean = 0.15f;

    // At creation: poolCount coins from coinTemplate under coinsHolder (this object when empty),
    // queued; each goes idle by itself.
    void Awake() override;

    // Pays `moneyAmount` with `coinsCountTarget` coins: the balance is credited at once (the
    // counter is not); every coin carries moneyAmount / coinsCountTarget (truncated) and the last
    // one the rest too, so together they carry moneyAmount. Each but the last starts within
    // kSpawnSpread of spawnPos, the last at spawnPos; all with a random rotation, launched along
    // playerTransform's forward leaning up to kSideLean of its right either way (world forward
    // and right without one), with a strength in [minStrength, maxStrength]. `force` is not used.
    void SpawnCoinsAt(engine::Vector3 spawnPos, int moneyAmount, int coinsCountTarget, engine::Vector3 force,
                      engine::Transform* playerTransform, float minStrength, float maxStrength);
    // One coin carrying `moneyAmount`, the balance credited at once; `parent` is not used.
    void SpawnCoinAt(engine::Vector3 spawnPos, engine::Quaternion spawnRot, int moneyAmount,
                     engine::Vector3 force, float strength, engine::Transform* parent);
    // Puts a coin at the back of the idle queue; a coin already queued is not queued twice.
    void EnqueueCoin(Coin3D* coin);

    // Idle coins still in the scene.
    int idleCount() const;

    // Scene data.
    std::shared_ptr<const engine::Prefab> coinTemplate;
    engine::WeakRef<engine::Transform> coinsHolder;
    int poolCount = 20;

    std::deque<engine::WeakRef<Coin3D>> availableCoins;

  private:
    // The next idle coin still in the scene, out of the queue; null when there is none.
    Coin3D* TakeIdleCoin();
    static void CreditBalance(int amount);
    static void ShowOnCounter(int amount);
};

}  // namespace game
