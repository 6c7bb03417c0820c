/*
 * Splits a payout into shares and sends them off on idle coins. Both spawn methods credit the
 * whole amount first; the counter then catches up as coins land, or through ShowOnCounter for a
 * share without a coin. Coins leave the front of the queue in TakeIdleCoin and rejoin at the back
 * through EnqueueCoin. The queue holds weak references, so an entry may outlive its coin.
 */
#include "game/progression/CoinsPool.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Prefab.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyManager.h"
#include "game/progression/Coin3D.h"

namespace game {

void CoinsPool::Awake() {
    if (!coinTemplate) {
        // A pool of 0 coins without a template is accepted silently.
        if (poolCount > 0)
            engine::Log::Warning("[WARNING] CoinsPool on " + gameObject()->name() +
                                 " has no coin template; coin payouts go to the counter at once");
        return;
    }
    engine::Transform* holder = coinsHolder ? coinsHolder.get() : transform();
    for (int i = 0; i < poolCount; ++i) {
        engine::GameObject* object = engine::Instantiate(*coinTemplate, holder);
        Coin3D* coin = object->GetComponent<Coin3D>();
        if (coin == nullptr) {
            engine::Log::Error("[ERROR] CoinsPool: coin template " + coinTemplate->name() +
                               " carries no Coin3D");
            engine::Destroy(object);
            // Further copies of the same template would lack the component too, so filling stops
            // here.
            return;
        }
        availableCoins.emplace_back(coin);
    }
}

int CoinsPool::idleCount() const {
    // Entries of destroyed coins stay queued until TakeIdleCoin reaches them, so the queue's size
    // alone could be too high.
    return static_cast<int>(
        std::count_if(availableCoins.begin(), availableCoins.end(),
                      [](const engine::WeakRef<Coin3D>& coin) { return coin.get() != nullptr; }));
}

Coin3D* CoinsPool::TakeIdleCoin() {
    while (!availableCoins.empty()) {
        Coin3D* coin = availableCoins.front().get();
        availableCoins.pop_front();
        if (coin != nullptr) return coin;
    }
    return nullptr;
}

void CoinsPool::EnqueueCoin(Coin3D* coin) {
    if (coin == nullptr) return;
    // A coin queued twice could be taken again while it flies, and the second launch would cut its
    // flight short.
    if (std::find(availableCoins.begin(), availableCoins.end(), coin) != availableCoins.end()) return;
    availableCoins.emplace_back(coin);
}

void CoinsPool::CreditBalance(int amount) {
    // The last argument leaves the counter alone, since the coins raise it later;
    // EndingGainManager's Pay passes true there to raise it at once.
    if (MoneyManager* money = MoneyManager::Instance()) money->AddMoney(amount, false, false);
}

void CoinsPool::ShowOnCounter(int amount) {
    MoneyManager* manager = MoneyManager::Instance();
    MoneyData* money = manager ? manager->moneyData.get() : nullptr;
    if (money != nullptr) money->SetVisualValue(money->VisualValue() + static_cast<float>(amount));
}

void CoinsPool::SpawnCoinsAt(engine::Vector3 spawnPos, int moneyAmount, int coinsCountTarget,
                             engine::Vector3 /*force*/, engine::Transform* playerTransform, float minStrength,
                             float maxStrength) {
    // A count of 0 would also divide by zero below.
    if (coinsCountTarget < 1) {
        engine::Log::Warning("[WARNING] CoinsPool: a payout of " + std::to_string(moneyAmount) + " in " +
                             std::to_string(coinsCountTarget) + " coins is paid with one coin");
        coinsCountTarget = 1;
    }
    CreditBalance(moneyAmount);
    // Whole-number shares: 100 in 3 coins gives 33 and a rest of 1, so they carry 33, 33 and 34.
    // With 7 in 10 coins the share is 0, and the last coin carries all 7.
    const int share = moneyAmount / coinsCountTarget;
    const int rest = moneyAmount - share * coinsCountTarget;
    const engine::Vector3 forward = playerTransform ? playerTransform->forward() : engine::math::kForward;
    const engine::Vector3 right = playerTransform ? playerTransform->right() : engine::math::kRight;
    for (int i = 0; i < coinsCountTarget; ++i) {
        Coin3D* coin = TakeIdleCoin();
        // For 100 in 3 coins with one idle, the queue is empty at i = 1 and 100 - 33 = 67 goes to
        // the counter, the rest included.
        if (coin == nullptr) {
            // What the coins still to come would carry, shown in one go: a request far past the
            // pool costs no more than one that fits.
            ShowOnCounter(moneyAmount - share * i);
            return;
        }
        const bool last = i + 1 == coinsCountTarget;
        const engine::Vector3 position =
            last ? spawnPos : spawnPos + engine::Random::insideUnitSphere() * kSpawnSpread;
        const engine::Quaternion rotation = engine::Random::rotationUniform();
        // Maps [0, 1] to [-0.15, 0.15]. The direction is not normalized afterwards, so a full lean
        // launches about 1% harder.
        const float lean = (2 * engine::Random::value() - 1) * kSideLean;
        const engine::Vector3 direction = forward + right * lean;
        const float strength = engine::Random::Range(minStrength, maxStrength);
        // The null parent takes the coin out from under coinsHolder, and queuing it again does not
        // put it back.
        coin->SpawnedWithForce(position, rotation, last ? share + rest : share, direction, strength, nullptr);
    }
}

void CoinsPool::SpawnCoinAt(engine::Vector3 spawnPos, engine::Quaternion spawnRot, int moneyAmount,
                            engine::Vector3 force, float strength, engine::Transform* /*parent*/) {
    CreditBalance(moneyAmount);
    if (Coin3D* coin = TakeIdleCoin())
        coin->SpawnedWithForce(spawnPos, spawnRot, moneyAmount, force, strength, nullptr);
    else
        ShowOnCounter(moneyAmount);
}

}  // namespace game
