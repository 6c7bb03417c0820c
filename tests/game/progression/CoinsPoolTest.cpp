/*
 * Checks how a pool pays out money as flying coins. The balance is credited at once, while the
 * displayed value follows as coins land, and whatever no coin can carry is displayed straight
 * away. CreatePool builds the pool, and TakeCoins must come after it and before Flying or Carried,
 * which read the list it fills. The tests then launch a payout, look at the amounts in the air,
 * step until the coins have landed, and compare both values and the idle count.
 */
#include "game/progression/CoinsPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/progression/Coin3D.h"
#include "game/progression/ProgressionNotifications.h"
#include "tests/game/progression/LevelEndTestSupport.h"

using namespace game;
using engine::Vector3;

namespace {

constexpr Vector3 kSpawn{0, 1, 10};
constexpr Vector3 kIconOnScreen{270, 900, 0};

class CoinsPoolTest : public level_end_test::LevelEndTest {
  protected:
    // A fixed seed gives the same scatter and tumbling times on each run.
    CoinsPoolTest() { engine::Random::InitState(7); }

    // A pool of `count` coins, each a flat body carrying the money asset.
    CoinsPool* CreatePool(int count = 20) {
        // The pool makes its coins as it wakes, which the scope puts off until the count, the
        // holder and the template below are set.
        engine::Engine::BuildScope scene;
        engine::GameObject* object = engine::GameObject::Create("CoinsPool");
        pool = object->AddComponent<CoinsPool>();
        pool->poolCount = count;
        pool->coinsHolder = engine::GameObject::Create("CoinsHolder")->transform();
        // The builder captures this local copy, so it holds the money asset itself and does not
        // depend on the fixture.
        auto moneyAsset = money;
        pool->coinTemplate = engine::Prefab::Make("Coin", [moneyAsset](engine::GameObject& root) {
            root.AddComponent<engine::BoxCollider>()->setSize({0.6f, 0.1f, 0.6f});
            root.AddComponent<engine::Rigidbody>();
            root.AddComponent<Coin3D>()->moneyData = moneyAsset;
        });
        return pool;
    }
    // Every coin of the pool, flying or not, once the pool has made them.
    void TakeCoins() {
        coins.clear();
        // The argument true takes in inactive objects; idle coins are inactive and would be missed
        // without it.
        for (Coin3D* coin : pool->coinsHolder->gameObject()->GetComponentsInChildren<Coin3D>(true))
            coins.emplace_back(coin);
    }
    std::vector<Coin3D*> Flying() const {
        std::vector<Coin3D*> flying;
        // The reference is tested before the coin is asked, as a coin may have been destroyed.
        for (const auto& coin : coins)
            if (coin && coin->flying()) flying.push_back(coin.get());
        return flying;
    }
    // The amounts the flying coins carry, smallest first.
    std::vector<int> Carried() const {
        std::vector<int> amounts;
        for (Coin3D* coin : Flying())
            amounts.push_back(coin->moneyAmount);
        // Sorted so that a test can compare amounts without depending on the order in which coins
        // were taken from the pool.
        std::sort(amounts.begin(), amounts.end());
        return amounts;
    }
    // Long enough for the longest tumble and the flight.
    void StepUntilLanded() {
        // Adds the longest tumble to the flight, which lasts one second divided by its rate, turns
        // the sum into frames at 60 a second, and leaves 10 frames to spare.
        Step(static_cast<int>((Coin3D::kMaxTumbleSeconds + 1 / Coin3D::kFlightRate) * 60) + 10);
    }

    // Stores steps, not totals: a counter going 0, 3, 7, 10 is recorded as 3, 4, 3. The first step
    // is measured from 0, so this has to be hooked up before anything is displayed.
    void RecordCounter() {
        money->onVisualValueChanged.Add(engine::Delegate<void(float)>(&shown, [this](float value) {
            shown.push_back(value - lastShown);
            lastShown = value;
        }));
    }

    CoinsPool* pool = nullptr;
    std::vector<engine::WeakRef<Coin3D>> coins;
    std::vector<float> shown;
    float lastShown = 0;
};

TEST_F(CoinsPoolTest, ThePoolMakesItsCoinsIdleAtCreation) {
    CreatePool(5);
    TakeCoins();
    ASSERT_EQ(coins.size(), 5u);
    EXPECT_EQ(pool->idleCount(), 5);
    for (const auto& coin : coins) {
        EXPECT_FALSE(coin->gameObject()->activeSelf());
        // The body is already linked while the coin is idle, so a launch can use it straight away.
        EXPECT_NE(coin->rb.get(), nullptr);
    }
}

TEST_F(CoinsPoolTest, TenInThreeCoinsCreditsTheBalanceAtOnceAndTheCounterAsTheyLand) {
    engine::Camera* camera = CreateCamera();
    engine::RectTransform* icon = CreateCounter(kIconOnScreen);
    CreatePool();
    TakeCoins();
    RecordCounter();
    int taps = 0;
    // Kept in a variable because the same callback is needed again to remove it. The notification
    // is reached through a static call and can outlive the test, while the callback refers to a
    // local.
    const game::CallbackSet<>::Callback tap(&taps, [&] { ++taps; });
    game::ProgressionNotifications::CoinLanded().Add(tap);
    pool->SpawnCoinsAt(kSpawn, 10, 3, {0, 0, 0}, nullptr, 1, 2);

    EXPECT_EQ(money->Value(), 10);
    EXPECT_EQ(money->VisualValue(), 0.0f);
    // 10 divided by 3 is 3 with 1 left over, and a single coin takes that rest on top of its
    // share: 3, 3 and 3 + 1.
    EXPECT_EQ(Carried(), (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(pool->idleCount(), 17);
    // The coin with the rest starts at the spawn point itself, the others around it.
    for (Coin3D* coin : Flying()) {
        const float distance = engine::math::Distance(coin->transform()->position(), kSpawn);
        if (coin->moneyAmount == 4)
            EXPECT_EQ(distance, 0.0f);
        else
            EXPECT_LE(distance, CoinsPool::kSpawnSpread + 1e-5f);
    }

    // Still tumbling: nothing has reached the counter.
    Step(static_cast<int>(Coin3D::kMinTumbleSeconds * 60) - 2);
    // Two frames short of the shortest tumble, so no coin can have begun its flight, whatever
    // random time it drew.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Flying().size(), 3u);

    StepUntilLanded();
    game::ProgressionNotifications::CoinLanded().Remove(tap);
    // One haptic tap per coin that reached the counter.
    EXPECT_EQ(taps, 3);
    // Tumbling times are random, so the coins may reach the counter in any order.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<float>{3, 3, 4}));
    EXPECT_EQ(money->VisualValue(), 10.0f);
    EXPECT_EQ(money->Value(), 10);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(pool->idleCount(), 20);

    // They landed on the counter's icon, small.
    const Vector3 target = camera->ScreenToWorldPoint(
        {icon->transform()->position().x, icon->transform()->position().y, coins[0]->iconDepth});
    int landed = 0;
    for (const auto& coin : coins) {
        // A landed coin keeps its small scale while idle, so a scale of exactly 1 marks one that
        // has not flown.
        if (coin->transform()->localScale().x == 1) continue;  // never launched
        ++landed;
        EXPECT_FALSE(coin->gameObject()->activeSelf());
        EXPECT_LT(engine::math::Distance(coin->transform()->position(), target), 1e-3f);
        EXPECT_NEAR(coin->transform()->localScale().x, Coin3D::kLandingScale, 1e-5f);
    }
    EXPECT_EQ(landed, 3);
}

TEST_F(CoinsPoolTest, ThePayoutsAlwaysSumToTheAmount) {
    struct Case {
        int amount;
        int count;
    };
    // Covers a rest, a zero amount, an even split, fewer units than coins, a negative amount, the
    // full pool, more coins than the pool has, and a single coin.
    const Case cases[] = {{10, 3},    {0, 4},     {7, 7},  {5, 8},     {-10, 3},
                          {1000, 20}, {1000, 25}, {99, 1}, {12345, 60}};
    CreateCamera();
    CreateCounter(kIconOnScreen);
    CreatePool(20);
    TakeCoins();
    for (const Case& c : cases) {
        const int balance = money->Value();
        // Both values carry over from case to case, so each case is measured by how far they move.
        const float before = money->VisualValue();
        pool->SpawnCoinsAt(kSpawn, c.amount, c.count, {0, 0, 0}, nullptr, 1, 2);
        const std::vector<int> carried = Carried();
        int sum = 0;
        for (int amount : carried)
            sum += amount;
        const std::string label = std::to_string(c.amount) + " in " + std::to_string(c.count);
        // At most the 20 coins of the pool can fly, even when 25 or 60 are asked for.
        EXPECT_EQ(static_cast<int>(carried.size()), std::min(c.count, 20)) << label;
        // Shares without a coin are already on the counter. For 1000 in 25, the 20 coins in the
        // air and the five shares already displayed must together make 1000, with nothing lost or
        // paid twice.
        EXPECT_EQ(sum + static_cast<int>(money->VisualValue() - before), c.amount) << label;
        EXPECT_EQ(money->Value() - balance, c.amount) << label;
        // Brings all coins home before the next case, which counts on a full pool.
        StepUntilLanded();
        EXPECT_EQ(money->VisualValue() - before, static_cast<float>(c.amount)) << label;
        EXPECT_EQ(pool->idleCount(), 20) << label;
    }
}

TEST_F(CoinsPoolTest, TheLargestAmountIsCarriedInFull) {
    CreatePool(20);
    TakeCoins();
    // 2147483647 is 7 times 306783378 with 1 left over, so the shares leave no room for rounding:
    // arithmetic in float would lose units at this size.
    pool->SpawnCoinsAt(kSpawn, INT_MAX, 7, {0, 0, 0}, nullptr, 1, 2);
    // Wider than int, so wrong shares would give a wrong sum here and not an overflow.
    long long sum = 0;
    for (int amount : Carried())
        sum += amount;
    EXPECT_EQ(sum, INT_MAX);
    EXPECT_EQ(money->Value(), INT_MAX);
}

TEST_F(CoinsPoolTest, ACountBelowOneIsPaidWithOneCoin) {
    CreatePool(20);
    TakeCoins();
    // Neither count can be used as a divisor for the shares. The payout falls back to one coin
    // with the full 30, and the warning names the count that was asked for.
    for (int count : {0, -5}) {
        engine::LogCapture log;
        const int balance = money->Value();
        pool->SpawnCoinsAt(kSpawn, 30, count, {0, 0, 0}, nullptr, 1, 2);
        EXPECT_EQ(Carried(), std::vector<int>{30}) << count;
        EXPECT_EQ(money->Value() - balance, 30) << count;
        EXPECT_TRUE(
            log.Contains("[WARNING] CoinsPool: a payout of 30 in " + std::to_string(count) + " coins"));
        StepUntilLanded();
    }
}

TEST_F(CoinsPoolTest, CoinsAskedForPastTheIdleOnesGoToTheCounterAtOnce) {
    CreatePool(4);
    TakeCoins();
    // Uses up the pool: four coins of 10 each are in the air and none is left for the calls below.
    pool->SpawnCoinsAt(kSpawn, 40, 4, {0, 0, 0}, nullptr, 1, 2);
    ASSERT_EQ(pool->idleCount(), 0);
    // Every coin is in the air: the next payouts are shown whole, and none underflows the queue.
    pool->SpawnCoinsAt(kSpawn, 50, 5, {0, 0, 0}, nullptr, 1, 2);
    pool->SpawnCoinAt(kSpawn, engine::math::Identity(), 7, {0, 1, 0}, 1, nullptr);
    // The balance takes all three payouts, 40 + 50 + 7 = 97. The counter displays the two that
    // found no coin, 50 + 7 = 57, and gains the other 40 as the first four coins land.
    EXPECT_EQ(money->Value(), 97);
    EXPECT_EQ(money->VisualValue(), 57.0f);
    EXPECT_EQ(Flying().size(), 4u);
    StepUntilLanded();
    EXPECT_EQ(money->VisualValue(), 97.0f);
    EXPECT_EQ(pool->idleCount(), 4);
}

TEST_F(CoinsPoolTest, APoolWithoutATemplatePaysAtOnce) {
    // Opened before the pool is asked for, because the warning is written while the pool comes
    // into being.
    engine::LogCapture log;
    // No pool was built in this test, so the look-up has to supply one itself, and that one has no
    // template.
    CoinsPool* bare = CoinsPool::Instance();
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(log.Contains("[WARNING] CoinsPool on CoinsPool has no coin template"));
    bare->SpawnCoinsAt(kSpawn, 25, 3, {0, 0, 0}, nullptr, 1, 2);
    // With no coins to wait for, the balance and the counter rise together, without a single
    // frame.
    EXPECT_EQ(money->Value(), 25);
    EXPECT_EQ(money->VisualValue(), 25.0f);
}

TEST_F(CoinsPoolTest, OneCoinCarriesItsAmount) {
    CreateCounter(kIconOnScreen);
    CreateCamera();
    CreatePool(3);
    TakeCoins();
    pool->SpawnCoinAt(kSpawn, engine::math::Identity(), 12, {0, 1, 0}, 3, nullptr);
    EXPECT_EQ(money->Value(), 12);
    EXPECT_EQ(Carried(), std::vector<int>{12});
    StepUntilLanded();
    EXPECT_EQ(money->VisualValue(), 12.0f);
    EXPECT_EQ(pool->idleCount(), 3);
}

// One coin launched with nowhere to fly: it lands, its amount shown, where it stopped tumbling.
class CoinsLandingInPlaceTest : public CoinsPoolTest {
  protected:
    // The caller leaves out one thing the flight needs, a display, an icon or a camera, before
    // calling this. The payout must still be displayed in full and the coin must return to the
    // pool.
    void ExpectLandingInPlace() {
        CreatePool(1);
        TakeCoins();
        ASSERT_EQ(coins.size(), 1u);
        Coin3D* coin = coins[0].get();
        pool->SpawnCoinAt(kSpawn, engine::math::Identity(), 5, {0, 1, 0}, 2, nullptr);
        engine::Rigidbody* body = coin->rb.get();
        // The body turns kinematic when the tumble ends, and that is the moment to note the
        // position. The limit of 200 frames ends the loop for a coin that never stops, and the
        // assertion after it then reports the failure.
        for (int frame = 0; frame < 200 && !body->isKinematic(); ++frame)
            Step();
        ASSERT_TRUE(body->isKinematic());
        const Vector3 stopped = coin->transform()->position();
        StepUntilLanded();
        EXPECT_FALSE(coin->flying());
        // The coin still goes through its flight and shrinks to the landing scale, but without
        // moving from where it stopped.
        EXPECT_LT(engine::math::Distance(coin->transform()->position(), stopped), 1e-4f);
        EXPECT_NEAR(coin->transform()->localScale().x, Coin3D::kLandingScale, 1e-5f);
        EXPECT_EQ(money->VisualValue(), 5.0f);
        EXPECT_EQ(pool->idleCount(), 1);
    }
};

TEST_F(CoinsLandingInPlaceTest, WithoutAMoneyDisplay) {
    CreateCamera();
    ExpectLandingInPlace();
}

TEST_F(CoinsLandingInPlaceTest, WithADisplayWithoutAnIcon) {
    CreateCamera();
    CreateCounter(kIconOnScreen);
    // The display stays and loses its icon alone, so this takes a different path from having no
    // display at all.
    money->itemUISetter()->iconRect.reset();
    ExpectLandingInPlace();
}

TEST_F(CoinsLandingInPlaceTest, WithoutACamera) {
    // The icon has a place on the screen, but without a camera that place cannot be turned into a
    // point in the world.
    CreateCounter(kIconOnScreen);
    ExpectLandingInPlace();
}

}  // namespace
