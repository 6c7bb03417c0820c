/*
 * Checks banknotes that credit money when they launch and update the shown counter when they land.
 * The fixture builds wallet, avatar and cash pool, and records credits through onMoneyAdded and
 * landings through the counter's change event. Tests spawn a banknote or ask BilletBurst for a
 * payout, then step fixed frames and compare balance, counter, position and pool state. Shared
 * concerns are the return to the pool, reuse of a pooled banknote, and payouts that cannot fly.
 * The last group covers the aimed flight, which pays nobody and reports its end through
 * OnPayComplete.
 */
#include "game/economy/Billet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/pool/ObjectPool.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Prefab.h"
#include "game/core/ObjectPoolRef.h"
#include "game/core/ObjectPoolRefSetter.h"
#include "game/core/PoolReference.h"
#include "game/economy/BilletBurst.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/Player.h"
#include "tests/game/economy/EconomyTestSupport.h"

using economy_test::EconomyTest;
using engine::GameObject;
using engine::Vector3;
using game::Billet;
using game::BilletBurst;
using game::ItemsManager;
using game::ObjectPoolRef;
using game::ObjectPoolRefSetter;
using game::Player;
using game::PoolReference;

namespace {

constexpr int kStartBalance = 100;
// The fixed step makes elapsed time countable; time limits in the tests allow a frame or two of
// slack around it.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kParabolaHeight = 2.0f;
const Vector3 kAvatarAt{3, 0, -2};

float Distance(Vector3 a, Vector3 b) {
    return std::sqrt(engine::math::SqrMagnitude(a - b));
}

// The scene a payout needs: the wallet banknotes pay through, the avatar with its payout
// component, and the cash pool with its reference asset and the registry that names it.
class BilletTest : public EconomyTest {
  protected:
    BilletTest() {
        // A fixed seed repeats the random burst lengths and directions from run to run.
        engine::Random::InitState(20261222);
        engine::PlayerPrefs::SetInt(game::kMoneyBalanceKey, kStartBalance);
        poolRef = std::make_shared<ObjectPoolRef>();
        {
            engine::Engine::BuildScope scene;
            items = GameObject::Create("ItemsManager")->AddComponent<ItemsManager>();
            items->moneyData = moneyData;
            GameObject* avatar = GameObject::Create("Player");
            avatar->transform()->setPosition(kAvatarAt);
            player = avatar->AddComponent<Player>();
            player->moneyData = moneyData;
            burst = avatar->AddComponent<BilletBurst>();
            // The same reference object goes to the prefab and to the pool's setter, so a banknote
            // finds its pool through what the setter writes there.
            cashPool = MakePool("CashPool", BilletPrefab(poolRef), poolRef);
            registry = GameObject::Create("PoolReference")->AddComponent<PoolReference>();
            registry->cashPool = cashPool;
        }
        items->onMoneyAdded.Add(engine::Delegate<void(float)>(
            this, [this](float amount) { launched.push_back(static_cast<int>(amount)); }));
        // A landing is recognised by the change of the shown amount. A banknote worth 0 counts as
        // well, as the burst of 0 below expects five landings.
        moneyData->onVisualValueChanged.Add(
            engine::Delegate<void(float)>(this, [this](float) { OnLanding(); }));
        // The wallet's first frame sets the shown amount from the store: not a landing.
        Step();
        landings = 0;
    }

    static std::shared_ptr<const engine::Prefab> BilletPrefab(std::shared_ptr<ObjectPoolRef> ref) {
        // The builder keeps a share of the reference, so the copies made from this prefab all
        // point at one ObjectPoolRef.
        return engine::Prefab::Make("Billet", [ref](GameObject& root) {
            Billet* billet = root.AddComponent<Billet>();
            billet->billetsPoolRef = ref;
            billet->parabolaHeight = kParabolaHeight;
            // Rises from 0 to 1 at half time and returns to 0, so an aimed flight peaks at
            // parabolaHeight in the middle.
            billet->parabola = engine::AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}});
        });
    }
    // A pool holder carrying the setter that points `ref` at it, as the level scene builds it.
    static engine::ObjectPool* MakePool(const std::string& name, std::shared_ptr<const engine::Prefab> prefab,
                                        std::shared_ptr<ObjectPoolRef> ref) {
        // Also called outside the fixture's own build, so it opens a scope itself: poolRef has to
        // be assigned before the setter wakes.
        engine::Engine::BuildScope scope;
        GameObject* holder = GameObject::Create(name);
        auto* pool = holder->AddComponent<engine::ObjectPool>();
        pool->setPrefab(std::move(prefab));
        holder->AddComponent<ObjectPoolRefSetter>()->poolRef = std::move(ref);
        return pool;
    }

    Billet* SpawnBillet(Vector3 at = {0, 0, 0}) {
        GameObject* object = cashPool->Spawn(at, engine::math::Identity());
        // Null when the pool refuses to spawn, or when the spawned object carries no Billet.
        return object == nullptr ? nullptr : object->GetComponent<Billet>();
    }

    // Runs frames until `done` holds, at most `seconds`; returns the seconds run.
    float RunUntil(const std::function<bool()>& done, float seconds) {
        float elapsed = 0;
        // The condition is tested before each frame, so nothing runs if it already holds. Reaching
        // the limit returns normally, and callers have to check the outcome themselves.
        while (!done() && elapsed < seconds) {
            Step(1, kFrame);
            // Adds the unscaled frame, so under slow motion the result grows although the flight's
            // own time does not.
            elapsed += kFrame;
        }
        return elapsed;
    }
    void Run(float seconds) {
        RunUntil([] { return false; }, seconds);
    }

    void OnLanding() {
        ++landings;
        // The position is taken inside the event, at the moment of landing and before later frames
        // move or shrink the banknote.
        if (watched != nullptr) landedAt.push_back(watched->transform()->position());
    }

    ItemsManager* items = nullptr;
    Player* player = nullptr;
    BilletBurst* burst = nullptr;
    PoolReference* registry = nullptr;
    engine::ObjectPool* cashPool = nullptr;
    std::shared_ptr<ObjectPoolRef> poolRef;
    // The amounts credited at each launch, in order.
    std::vector<int> launched;
    int landings = 0;
    // The banknote whose position is recorded at each landing.
    Billet* watched = nullptr;
    std::vector<Vector3> landedAt;
};

// ---- The flight to the avatar

const Vector3 kLanding = kAvatarAt + Vector3{0, 1, 0};

TEST_F(BilletTest, ABanknoteCreditsAtLaunchAndShowsItsValueOnLanding) {
    Billet* billet = SpawnBillet(kLanding + Vector3{1, 0, 1});
    ASSERT_NE(billet, nullptr);
    watched = billet;
    billet->PayToPlayerAnimation(*player, 0.25f, 0.7f, 7);
    EXPECT_EQ(moneyData->Value(), kStartBalance + 7) << "the balance is credited at launch";
    EXPECT_EQ(economy_test::StoredBalance(), std::to_string(kStartBalance + 7));
    EXPECT_FLOAT_EQ(moneyData->VisualValue(), static_cast<float>(kStartBalance)) << "the counter waits";
    EXPECT_EQ(billet->transform()->localScale(), (Vector3{0, 0, 0})) << "it grows in from nothing";
    // Long enough for the banknote to reach full size, and shorter than the earliest possible
    // landing.
    Run(0.3f);
    EXPECT_FLOAT_EQ(billet->transform()->localScale().x, 1.0f);

    // The burst lasts 0.25 to 0.95 s and the homing 0.7 s.
    const float flight = 0.3f + RunUntil([this] { return landings > 0; }, 3.0f);
    EXPECT_EQ(landings, 1);
    // The shortest flight is 0.25 + 0.7 = 0.95 s and the longest 0.95 + 0.7 = 1.65 s.
    EXPECT_GE(flight, 0.95f - kFrame);
    EXPECT_LE(flight, 1.65f + 2 * kFrame);
    EXPECT_FLOAT_EQ(moneyData->VisualValue(), static_cast<float>(kStartBalance + 7));
    EXPECT_EQ(moneyData->Value(), kStartBalance + 7) << "landing does not pay twice";
    ASSERT_EQ(landedAt.size(), 1u);
    EXPECT_LT(Distance(landedAt[0], kLanding), 1e-4f) << "one unit above the avatar";

    // It shrinks away, then goes back to its pool.
    const float shrink = RunUntil([&] { return !cashPool->IsSpawned(billet->gameObject()); }, 1.0f);
    EXPECT_NEAR(shrink, Billet::kScaleSeconds, 2 * kFrame);
    EXPECT_FALSE(billet->gameObject()->activeSelf());
    // Time for a leftover animation to land again; the landing count must stay at 1.
    Run(1.0f);
    EXPECT_EQ(landings, 1);
}

TEST_F(BilletTest, TheBurstGoesUpAndOutWithinTheParabolaHeight) {
    const Vector3 start = kLanding + Vector3{-2, 0, 3};
    Billet* billet = SpawnBillet(start);
    billet->PayToPlayerAnimation(*player, 0.25f, 0.7f, 1);
    // The burst lasts at least 0.25 s; these frames are all inside it.
    const float widest = kParabolaHeight + 0.2f;
    float lastRise = 0;
    // 13 frames are about 0.217 s, so even the shortest burst of 0.25 s is still going on.
    for (int frame = 0; frame < 13; ++frame) {
        Step(1, kFrame);
        const Vector3 offset = billet->transform()->position() - start;
        // Compares with the previous frame; the small tolerance covers rounding in the positions.
        EXPECT_GE(offset.y, lastRise - 1e-5f) << "frame " << frame << ": the burst only rises";
        lastRise = offset.y;
        // With widest at 2.2 the rise may reach 3.3, and the swing to either side 1.1.
        EXPECT_LE(offset.y, 1.5f * widest);
        EXPECT_LE(std::abs(offset.x), 0.5f * widest);
        EXPECT_LE(std::abs(offset.z), 0.5f * widest);
    }
    EXPECT_GT(lastRise, 0.0f);
}

TEST_F(BilletTest, ABanknoteFollowsAnAvatarOnTheMove) {
    Billet* billet = SpawnBillet(kLanding);
    watched = billet;
    billet->PayToPlayerAnimation(*player, 0.25f, 0.7f, 2);
    Run(0.6f);
    const Vector3 movedTo{-4, 0, 5};
    // Moved before the earliest landing at 0.95 s, so a target fixed at launch would miss the new
    // place.
    player->transform()->setPosition(movedTo);
    RunUntil([this] { return landings > 0; }, 3.0f);
    ASSERT_EQ(landedAt.size(), 1u);
    EXPECT_LT(Distance(landedAt[0], movedTo + Vector3{0, 1, 0}), 1e-4f);
}

TEST_F(BilletTest, SlowMotionSlowsTheFlight) {
    engine::Time::setTimeScale(0.5f);
    Billet* billet = SpawnBillet(kLanding);
    billet->PayToPlayerAnimation(*player, 0.25f, 0.7f, 2);
    const float flight = RunUntil([this] { return landings > 0; }, 5.0f);
    // The time scale is static and would slow the tests that follow, so it is put back here.
    engine::Time::setTimeScale(1.0f);
    EXPECT_EQ(landings, 1);
    // At half speed the limits double: 0.95 s becomes 1.9 s and 1.65 s becomes 3.3 s.
    EXPECT_GE(flight, 0.95f / 0.5f - 2 * kFrame);
    EXPECT_LE(flight, 1.65f / 0.5f + 2 * kFrame);
}

TEST_F(BilletTest, ABanknoteTakenBackMidFlightNeverLands) {
    Billet* billet = SpawnBillet(kLanding);
    billet->PayToPlayerAnimation(*player, 0.25f, 0.7f, 7);
    Run(0.3f);
    cashPool->Despawn(billet->gameObject());
    // Runs well past the longest flight of 1.65 s, so a landing that was only delayed would be
    // seen.
    Run(2.5f);
    EXPECT_EQ(landings, 0);
    EXPECT_EQ(moneyData->Value(), kStartBalance + 7) << "what was credited at launch stays";
}

TEST_F(BilletTest, AReusedBanknoteIsNotTakenBackByTheShrinkOfItsLastFlight) {
    Billet* billet = SpawnBillet(kLanding);
    billet->PayToPlayerAnimation(*player, 0.25f, 0.7f, 3);
    RunUntil([this] { return landings > 0; }, 3.0f);
    ASSERT_EQ(landings, 1);
    // Taken back while its shrink has only begun, and handed out again at once.
    GameObject* object = billet->gameObject();
    cashPool->Despawn(object);
    // The pool has to hand out the very same object, or the test would not cover a reused
    // banknote.
    ASSERT_EQ(SpawnBillet(), billet);
    // Taken after the respawn: a shrink left over from the last flight would change this scale and
    // then send the banknote home.
    const Vector3 scale = billet->transform()->localScale();
    Run(0.5f);
    EXPECT_TRUE(cashPool->IsSpawned(object));
    EXPECT_EQ(billet->transform()->localScale(), scale);
}

TEST_F(BilletTest, AnAvatarGoneMidFlightLeavesTheBanknoteToLandAndGoHome) {
    Billet* billet = SpawnBillet(kLanding);
    billet->PayToPlayerAnimation(*player, 0.25f, 0.7f, 4);
    Run(0.3f);
    engine::Destroy(player->gameObject());
    // Covers the rest of the flight and the shrink, so the banknote must be back in the pool
    // although its target is gone.
    Run(2.5f);
    EXPECT_EQ(landings, 0) << "nobody is there to receive it";
    EXPECT_FALSE(cashPool->IsSpawned(billet->gameObject()));
}

TEST_F(BilletTest, ABanknoteWhosePoolReferenceIsWrongGoesBackToThePoolThatMadeIt) {
    auto otherRef = std::make_shared<ObjectPoolRef>();
    engine::ObjectPool* other = MakePool("OtherPool", BilletPrefab(otherRef), otherRef);
    // Two wrong references: one names a real but foreign pool, the other is null.
    for (const std::shared_ptr<ObjectPoolRef>& ref : {otherRef, std::shared_ptr<ObjectPoolRef>()}) {
        Billet* billet = SpawnBillet(kLanding);
        billet->billetsPoolRef = ref;
        engine::LogCapture capture;
        billet->PayToPlayerAnimation(*player, 0.25f, 0.7f, 1);
        Run(2.0f);
        EXPECT_TRUE(capture.Contains("[ERROR] Billet"));
        EXPECT_FALSE(capture.Contains("[WARNING]"));
        EXPECT_FALSE(cashPool->IsSpawned(billet->gameObject()));
        // The foreign pool neither received the banknote nor made one of its own.
        EXPECT_EQ(other->totalCount(), 0);
        // The pool can hand out this banknote again, so the good reference is restored before the
        // next round.
        billet->billetsPoolRef = poolRef;
    }
}

// ---- The pool reference

TEST_F(BilletTest, TheSetterPointsTheReferenceAtThePoolOfItsObject) {
    EXPECT_EQ(poolRef->pool.get(), cashPool);
}

TEST_F(BilletTest, ASetterWithoutAPoolClearsTheReferenceAndWarns) {
    engine::LogCapture capture;
    {
        engine::Engine::BuildScope scope;
        GameObject::Create("NoPool")->AddComponent<ObjectPoolRefSetter>()->poolRef = poolRef;
    }
    // The fixture had pointed this reference at cashPool, so null shows that the setter cleared it
    // and did not merely leave it alone.
    EXPECT_EQ(poolRef->pool.get(), nullptr);
    EXPECT_TRUE(capture.Contains("[WARNING] ObjectPoolRefSetter"));
    {
        engine::Engine::BuildScope scope;
        // The opposite lack: a setter with no reference to fill, which is reported as an error and
        // not as a warning.
        GameObject::Create("NoReference")->AddComponent<ObjectPoolRefSetter>();
    }
    EXPECT_TRUE(capture.Contains("[ERROR] ObjectPoolRefSetter"));
}

// ---- The burst of five

struct SplitCase {
    int value;
    // In launch order: four shares of value / 5 rounded toward zero, then the remainder. 13 gives
    // four times 2 and 13 - 8 = 5; -7 gives four times -1 and then -3.
    std::vector<int> amounts;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.value;
}

class BilletBurstSplit : public BilletTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(BilletBurstSplit, FiveBanknotesCarryTheWholeAmount) {
    const SplitCase c = GetParam();
    burst->PlayerGainMoney(c.value);
    EXPECT_EQ(launched, c.amounts);
    EXPECT_EQ(moneyData->Value(), kStartBalance + c.value) << "all of it is in the balance at once";
    EXPECT_FLOAT_EQ(moneyData->VisualValue(), static_cast<float>(kStartBalance));
    EXPECT_EQ(cashPool->spawnedCount(), BilletBurst::kBilletCount);
    // No frame has run since the payout, so these are still the spawn positions.
    for (Billet* billet : engine::FindObjectsOfType<Billet>())
        EXPECT_LE(Distance(billet->transform()->position(), kLanding), 2.0f + 1e-4f)
            << "spawned within 2 units of one unit above the avatar";

    // Enough for the five flights and their shrinking, yet before the fallback return, which the
    // stuck banknote test below places between 1.9 and 2.1 s.
    Run(1.9f);
    EXPECT_EQ(landings, BilletBurst::kBilletCount);
    EXPECT_FLOAT_EQ(moneyData->VisualValue(), static_cast<float>(kStartBalance + c.value));
    EXPECT_EQ(cashPool->spawnedCount(), 0) << "each went home at the end of its flight";
    EXPECT_EQ(cashPool->pendingDespawnCount(), 0) << "which cancels the fallback return";
}

INSTANTIATE_TEST_SUITE_P(Amounts, BilletBurstSplit,
                         ::testing::Values(SplitCase{7, {1, 1, 1, 1, 3}}, SplitCase{3, {0, 0, 0, 0, 3}},
                                           SplitCase{10, {2, 2, 2, 2, 2}}, SplitCase{13, {2, 2, 2, 2, 5}},
                                           SplitCase{0, {0, 0, 0, 0, 0}},
                                           SplitCase{-7, {-1, -1, -1, -1, -3}}));

TEST_F(BilletTest, TheFallbackReturnDoesNotTakeBackABanknoteHandedOutAgain) {
    burst->PlayerGainMoney(5);
    Run(1.9f);
    ASSERT_EQ(cashPool->spawnedCount(), 0);
    Billet* again = SpawnBillet();
    ASSERT_NE(again, nullptr);
    // Brings the time since the payout to 2.4 s, past the moment the fallback would have fired for
    // the earlier flight.
    Run(0.5f);
    EXPECT_TRUE(cashPool->IsSpawned(again->gameObject()));
}

TEST_F(BilletTest, TheFallbackReturnTakesBackABanknoteStuckInFlight) {
    burst->PlayerGainMoney(5);
    std::vector<Billet*> flying = engine::FindObjectsOfType<Billet>();
    ASSERT_EQ(flying.size(), 5u);
    // A disabled banknote no longer advances its flight and cannot go home by itself, so only the
    // fallback can take it back.
    flying[2]->setEnabled(false);
    Run(1.9f);
    EXPECT_EQ(cashPool->spawnedCount(), 1);
    EXPECT_TRUE(cashPool->IsSpawned(flying[2]->gameObject()));
    // From 1.9 to 2.1 s after the payout: the fallback falls inside this stretch.
    Run(0.2f);
    EXPECT_EQ(cashPool->spawnedCount(), 0);
}

TEST_F(BilletTest, WithoutACashPoolThePayoutIsMadeAtOnce) {
    registry->cashPool = nullptr;
    engine::LogCapture capture;
    burst->PlayerGainMoney(7);
    // The split into five stays the same without a pool; just the flight is left out, so the
    // counter shows the full amount at once.
    EXPECT_EQ(launched, (std::vector<int>{1, 1, 1, 1, 3}));
    EXPECT_EQ(moneyData->Value(), kStartBalance + 7);
    EXPECT_FLOAT_EQ(moneyData->VisualValue(), static_cast<float>(kStartBalance + 7));
    EXPECT_TRUE(capture.Contains("[ERROR] PoolReference has no cashPool"));
}

TEST_F(BilletTest, BanknotesAFullPoolRefusesArePaidAtOnce) {
    // Two banknotes of 1 get to fly. The three refused carry 1, 1 and 3, so the counter shows 105
    // at once and 107 after the landings.
    cashPool->setCapacity(2);
    burst->PlayerGainMoney(7);
    EXPECT_EQ(moneyData->Value(), kStartBalance + 7);
    EXPECT_FLOAT_EQ(moneyData->VisualValue(), static_cast<float>(kStartBalance + 5)) << "1 + 1 + 3 at once";
    Run(1.9f);
    EXPECT_FLOAT_EQ(moneyData->VisualValue(), static_cast<float>(kStartBalance + 7)) << "1 + 1 flew";
}

TEST_F(BilletTest, APoolOfObjectsThatAreNoBanknotesPaysAtOnce) {
    auto plainRef = std::make_shared<ObjectPoolRef>();
    engine::ObjectPool* plain =
        MakePool("PlainPool", engine::Prefab::Make("Plain", [](GameObject&) {}), plainRef);
    registry->cashPool = plain;
    engine::LogCapture capture;
    burst->PlayerGainMoney(9);
    EXPECT_EQ(moneyData->Value(), kStartBalance + 9);
    EXPECT_FLOAT_EQ(moneyData->VisualValue(), static_cast<float>(kStartBalance + 9));
    // The useless objects were handed back to their pool and not left in the scene.
    EXPECT_EQ(plain->spawnedCount(), 0);
    // One message for each of the five attempts.
    EXPECT_EQ(capture.Count("has no Billet"), BilletBurst::kBilletCount);
}

// ---- The aimed flight

class BilletPayTest : public BilletTest {
  protected:
    // Runs the aimed flight of `billet` to its end, noting the highest point and the widest swing
    // off the straight line along x.
    float Fly(Billet* billet) {
        // Samples in the condition, which is tested before every frame and once more at the end,
        // so the final position is included. It needs completions at 0 on entry and a path along
        // x, since z is taken as the swing.
        return RunUntil(
            [&] {
                const Vector3 p = billet->transform()->position();
                highest = std::max(highest, p.y);
                widest = std::max(widest, std::abs(p.z));
                return completions > 0;
            },
            3.0f);
    }
    int completions = 0;
    float highest = 0;
    float widest = 0;
};

TEST_F(BilletPayTest, TheAimedFlightArcsToItsTargetAndSaysSoOnce) {
    Billet* billet = SpawnBillet({0, 0, 0});
    const Vector3 target{6, 0, 0};
    // Pay returns the banknote itself, which lets the later tests attach a listener in the same
    // statement.
    EXPECT_EQ(&billet->Pay(target, 1.0f, 5), billet);
    // Set after Pay has started the flight, which works because the end is reported from a later
    // frame.
    billet->OnPayComplete = [&] {
        ++completions;
        EXPECT_LT(Distance(billet->transform()->position(), target), 1e-4f);
    };
    EXPECT_EQ(billet->value, 5);
    const float flight = Fly(billet);
    EXPECT_EQ(completions, 1);
    // (duration - 0.2) seconds of flight time, run 1.35 times faster.
    EXPECT_NEAR(flight, 0.8f / 1.35f, 2 * kFrame);
    // Positions are seen once a frame, so the exact peak can fall between two samples; 95 % of the
    // height is accepted.
    EXPECT_GE(highest, 0.95f * kParabolaHeight);
    EXPECT_LE(highest, kParabolaHeight + 1e-4f);
    // The swing off the straight line stays within a third of the arc's height, here 2 / 3 or
    // about 0.67.
    EXPECT_LE(widest, kParabolaHeight / 3.0f + 1e-4f);
    EXPECT_FALSE(billet->OnPayComplete) << "cleared once raised";

    Run(0.5f);
    EXPECT_FLOAT_EQ(billet->transform()->localScale().x, 0.0f) << "it shrinks away at the end";
    // Unlike the flight to the avatar, the caller has to return this banknote to the pool.
    EXPECT_TRUE(cashPool->IsSpawned(billet->gameObject())) << "but does not go home by itself";
    EXPECT_EQ(landings, 0) << "and pays nobody";
    EXPECT_EQ(moneyData->Value(), kStartBalance);
}

TEST_F(BilletPayTest, ACompletionListenerCanStartTheNextFlightWithItsOwnListener) {
    Billet* billet = SpawnBillet({0, 0, 0});
    int second = 0;
    // The finished listener must be cleared before it is called. Clearing afterwards would wipe
    // the listener that the inner Pay has just set, and second would stay 0.
    billet->Pay({3, 0, 0}, 0.6f, 1).OnPayComplete = [&] {
        ++completions;
        billet->Pay({0, 0, 3}, 0.6f, 1).OnPayComplete = [&] { ++second; };
    };
    // Each flight lasts (0.6 - 0.2) / 1.35, about 0.3 s, so both fit easily.
    Run(2.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(second, 1);
    EXPECT_LT(Distance(billet->transform()->position(), {0, 0, 3}), 1e-4f);
}

TEST_F(BilletPayTest, AFlightToWhereTheBanknoteIsStaysFinite) {
    const Vector3 at{1, 2, 3};
    Billet* billet = SpawnBillet(at);
    // Start and target are equal, so the direction has length zero, and dividing by that length
    // would give positions that are not numbers.
    billet->Pay(at, 1.0f, 1).OnPayComplete = [&] { ++completions; };
    // The 3 s limit ends the loop if the flight never finishes; the completions check below then
    // fails.
    for (float elapsed = 0; completions == 0 && elapsed < 3; elapsed += kFrame) {
        Step(1, kFrame);
        const Vector3 p = billet->transform()->position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // Only x and z have to stay put; the height may still follow the arc.
        EXPECT_FLOAT_EQ(p.x, at.x) << "no sideways swing without a direction";
        EXPECT_FLOAT_EQ(p.z, at.z);
    }
    EXPECT_EQ(completions, 1);
    EXPECT_LT(Distance(billet->transform()->position(), at), 1e-4f);
}

}  // namespace
