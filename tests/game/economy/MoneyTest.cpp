/*
 * Checks how money enters and leaves the balance through MoneyManager, ItemsManager and an
 * inventory sale, and how the balance, its stored copy and the shown amount keep in step. The
 * fixture writes the store, builds the chosen managers around one shared money asset and can run
 * the first frame; the tests then move money and compare the results. Order is checked with Trace,
 * whose lines record an event together with the balance, store and shown amount at that moment.
 * MoneyManager sets the balance on creation and ItemsManager in the first frame, so with both
 * present the latter decides.
 */
#include "game/economy/MoneyManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/IntScriptableData.h"
#include "game/economy/Inventory.h"
#include "game/economy/ItemsManager.h"
#include "tests/game/economy/EconomyTestSupport.h"

using economy_test::EconomyTest;
using economy_test::StoredBalance;
using economy_test::Trace;
using game::ItemData;
using game::ItemsManager;
using game::MoneyManager;
using Lines = std::vector<std::string>;

namespace {

struct Wallets {
    MoneyManager* money = nullptr;
    ItemsManager* items = nullptr;
};

class MoneyTest : public EconomyTest {
  protected:
    struct Setup {
        bool moneyManager = true;
        bool itemsManager = false;
        bool hasInitialMoney = false;
        // Takes effect only while hasInitialMoney is true; otherwise the wallet starts from the
        // store, or from 0 if nothing is stored.
        int initialMoney = 1000;
        // What ItemsManager writes as the balance when the store has none; an existing stored
        // balance wins, so 300 here with 40 stored gives 40.
        int moneyAtStart = 0;
        std::optional<int> stored;
    };

    // Builds the scene's wallets (the items manager first in the scene, so that only the lifecycle
    // decides which one wins) and runs their creation handlers; their first frame is left to the
    // test.
    Wallets Build(const Setup& setup) {
        // Must come before the managers are built, because MoneyManager reads the key in its
        // creation handler.
        if (setup.stored) engine::PlayerPrefs::SetInt(game::kMoneyBalanceKey, *setup.stored);
        Wallets wallets;
        // Closes on return, after the fields below are assigned; the creation handlers run then
        // and need moneyData in place.
        engine::Engine::BuildScope scene;
        if (setup.itemsManager) {
            wallets.items = engine::GameObject::Create("ItemsManager")->AddComponent<ItemsManager>();
            wallets.items->moneyData = moneyData;
            wallets.items->moneyAtStart = setup.moneyAtStart;
        }
        if (setup.moneyManager) {
            wallets.money = engine::GameObject::Create("MoneyManager")->AddComponent<MoneyManager>();
            wallets.money->moneyData = moneyData;
            wallets.money->hasInitialMoney = setup.hasInitialMoney;
            wallets.money->initialMoney = setup.initialMoney;
        }
        return wallets;
    }

    // A started scene whose balance is `balance`, stored.
    Wallets Started(int balance, bool itemsManager = false) {
        Setup setup;
        setup.itemsManager = itemsManager;
        setup.stored = balance;
        Wallets wallets = Build(setup);
        // ItemsManager sets its starting balance in this frame. Without it that start would still
        // be ahead and would overwrite whatever a test did to the balance.
        Step();
        return wallets;
    }
};

// ---- Start of a scene

struct StartCase {
    const char* name;
    bool moneyManager;
    bool itemsManager;
    bool hasInitialMoney;
    int moneyAtStart;
    std::optional<int> stored;
    // Read before any frame has run: 0 when ItemsManager is alone, since it has not acted yet.
    int balanceAfterCreation;
    int balanceAfterFirstFrame;
    // Text as StoredBalance gives it, where "none" means that the key is absent.
    const char* storedAfterFirstFrame;
};

class StartingBalance : public MoneyTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartingBalance, ComesFromTheManagersPresent) {
    const StartCase& c = GetParam();
    Setup setup;
    setup.moneyManager = c.moneyManager;
    setup.itemsManager = c.itemsManager;
    setup.hasInitialMoney = c.hasInitialMoney;
    setup.initialMoney = 1000;
    setup.moneyAtStart = c.moneyAtStart;
    setup.stored = c.stored;
    Build(setup);
    EXPECT_EQ(moneyData->Value(), c.balanceAfterCreation);
    Step();
    EXPECT_EQ(moneyData->Value(), c.balanceAfterFirstFrame);
    EXPECT_EQ(moneyData->VisualValue(), static_cast<float>(c.balanceAfterFirstFrame));
    EXPECT_EQ(StoredBalance(), c.storedAfterFirstFrame);
}

// BothWithAStoredBalance shows the handover: MoneyManager sets 1000 on creation from its initial
// money, then ItemsManager reads 70 from the store in the first frame and replaces it. With
// nothing stored, ItemsManager writes moneyAtStart even if it is 0, while a MoneyManager alone
// stores nothing at the start.
INSTANTIATE_TEST_SUITE_P(
    Scenes, StartingBalance,
    ::testing::Values(
        StartCase{"WalletAloneWithNothingStored", true, false, false, 0, std::nullopt, 0, 0, "none"},
        StartCase{"WalletAloneReadsTheStore", true, false, false, 0, 250, 250, 250, "250"},
        StartCase{"WalletAloneWithInitialMoneyStoresNothing", true, false, true, 0, std::nullopt, 1000, 1000,
                  "none"},
        StartCase{"WalletAloneWithInitialMoneyIgnoresTheStore", true, false, true, 0, 250, 1000, 1000, "250"},
        StartCase{"ItemsManagerAloneSeedsTheStore", false, true, false, 300, std::nullopt, 0, 300, "300"},
        StartCase{"ItemsManagerAloneKeepsTheStore", false, true, false, 300, 40, 0, 40, "40"},
        StartCase{"BothWithNothingStoredAndNoMoneyAtStart", true, true, true, 0, std::nullopt, 1000, 0, "0"},
        StartCase{"BothWithAStoredBalance", true, true, true, 500, 70, 1000, 70, "70"},
        StartCase{"BothWithoutInitialMoneySeedMoneyAtStart", true, true, false, 500, std::nullopt, 0, 500,
                  "500"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoneyTest, AWalletWithoutItsMoneyAssetReportsAndChangesNothing) {
    engine::LogCapture log;
    MoneyManager* wallet = nullptr;
    {
        engine::Engine::BuildScope scene;
        wallet = engine::GameObject::Create("MoneyManager")->AddComponent<MoneyManager>();
    }
    ASSERT_FALSE(log.entries().empty());
    // With position 0, rfind can match only at the very start, so a result of 0 means the message
    // begins with the prefix.
    EXPECT_EQ(log.entries()[0].message.rfind("[ERROR]", 0), 0u) << log.entries()[0].message;
    wallet->AddMoney(5, false, true);
    EXPECT_FALSE(wallet->HasMoneyThenSpend(1));
    // Even 0 is not affordable here, though a wallet that has its asset and 100 in it says yes to
    // 0.
    EXPECT_FALSE(wallet->HasMoney(0));
    EXPECT_EQ(StoredBalance(), "none");
}

// ---- MoneyManager.AddMoney

struct AddCase {
    bool isBonus;
    bool updateUI;
    // The full list of events in order, so a missing, extra or misplaced one fails the comparison.
    Lines expected;
};

class AddMoneyOrder : public MoneyTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddMoneyOrder, CreditsStoresThenNotifies) {
    MoneyManager* wallet = Started(100).money;
    Trace trace(*moneyData);
    moneyData->OnValueChange() += trace.IntAmount("value");
    wallet->onMoneyAddedWithoutBonus.Add(trace.Amount("withoutBonus"));
    moneyData->onVisualValueChanged.Add(trace.Amount("visual"));
    wallet->onMoneyAdded.Add(trace.Amount("added"));
    // No case expects a spent line; listening proves that these additions report no spend.
    wallet->onMoneySpent.Add(trace.Amount("spent"));

    wallet->AddMoney(5, GetParam().isBonus, GetParam().updateUI);
    EXPECT_EQ(trace.lines, GetParam().expected);
    EXPECT_EQ(moneyData->Value(), 105);
    EXPECT_EQ(StoredBalance(), "105");
}

// Adding 5 to 100 raises the value event while the store still holds 100, so its listeners must
// not rely on the stored balance. The store is written next, then come the event for money without
// bonus, the shown amount and last the added event. isBonus drops the event without bonus; with
// updateUI off, the visual event is missing and the shown amount stays at 100 for the added
// listeners too.
INSTANTIATE_TEST_SUITE_P(Flags, AddMoneyOrder,
                         ::testing::Values(AddCase{false,
                                                   true,
                                                   {"value 105 | balance 105 stored 100 shown 100",
                                                    "withoutBonus 5 | balance 105 stored 105 shown 100",
                                                    "visual 105 | balance 105 stored 105 shown 105",
                                                    "added 5 | balance 105 stored 105 shown 105"}},
                                           AddCase{false,
                                                   false,
                                                   {"value 105 | balance 105 stored 100 shown 100",
                                                    "withoutBonus 5 | balance 105 stored 105 shown 100",
                                                    "added 5 | balance 105 stored 105 shown 100"}},
                                           AddCase{true,
                                                   true,
                                                   {"value 105 | balance 105 stored 100 shown 100",
                                                    "visual 105 | balance 105 stored 105 shown 105",
                                                    "added 5 | balance 105 stored 105 shown 105"}},
                                           AddCase{true,
                                                   false,
                                                   {"value 105 | balance 105 stored 100 shown 100",
                                                    "added 5 | balance 105 stored 105 shown 100"}}));

TEST_F(MoneyTest, AddMoneyTakesNegativeAmountsAsTheyAre) {
    MoneyManager* wallet = Started(100).money;
    Trace trace(*moneyData);
    wallet->onMoneyAdded.Add(trace.Amount("added"));
    // 100 less 130 gives -30: AddMoney neither stops at zero nor refuses, and listeners get the
    // negative amount. The floor at zero applies when a stored balance is read, not here.
    wallet->AddMoney(-130, false, true);
    EXPECT_EQ(moneyData->Value(), -30);
    EXPECT_EQ(StoredBalance(), "-30");
    EXPECT_EQ(trace.lines, (Lines{"added -130 | balance -30 stored -30 shown -30"}));
}

// ---- The balance's limits

// A balance near the limits of its 32-bit range stays at the limit it reaches instead of wrapping
// around to the other end, whichever way the money comes or goes.
struct LimitCase {
    const char* name;
    int balance;
    // Which call moves the money: Sale goes through Inventory, Gain and Spend through
    // MoneyManager, Banknote and ItemSpend through ItemsManager.
    enum class Way { Sale, Gain, Banknote, Spend, ItemSpend } way;
    // Signed: a negative Gain lowers the balance and a negative Spend raises it. For Sale it is
    // the number of stones, each worth 1.
    int amount;
    int expected;
};

class BalanceLimit : public MoneyTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(BalanceLimit, HoldsAtTheLimitItReaches) {
    const LimitCase& c = GetParam();
    const Wallets wallets = Started(0, true);
    // Set on the asset directly rather than through the store, because a stored balance below zero
    // would be read as 0 and the case near INT_MIN could not start. The store still holds 0 until
    // the payment writes it.
    moneyData->SetValue(c.balance);
    std::vector<float> added;
    wallets.money->onMoneyAdded.Add(
        engine::Delegate<void(float)>(&added, [&](float amount) { added.push_back(amount); }));
    switch (c.way) {
        case LimitCase::Way::Sale: {
            engine::PlayerPrefs::SetInt(game::Inventory::kStoneKey, c.amount);
            auto stones = game::CreateAsset<game::IntScriptableData>("StoneCount");
            auto capacity = game::CreateAsset<game::FloatScriptableData>("Capacity");
            // LargeSaleCrossingTheTop loads 50000 stones against this capacity of 20 and must
            // still gain at least 3000 to reach the limit, so the capacity must not cut the stored
            // count down to 20.
            capacity->SetValue(20);
            game::Inventory* inventory = nullptr;
            {
                engine::Engine::BuildScope scene;
                inventory = engine::GameObject::Create("Inventory")->AddComponent<game::Inventory>();
                inventory->stoneIntScriptableData = stones;
                inventory->capacityFloatScriptableData = capacity;
            }
            inventory->SellInventory();
            EXPECT_TRUE(inventory->IsEmpty());
            break;
        }
        case LimitCase::Way::Gain:
            wallets.money->AddMoney(c.amount, false, true);
            break;
        case LimitCase::Way::Banknote:
            wallets.items->AddValue(moneyData.get(), c.amount, false, true);
            break;
        case LimitCase::Way::Spend:
            // A negative price passes the check because 100 is more than INT_MIN, and taking it
            // away would add 2147483648 to the balance, past the top of the range.
            EXPECT_TRUE(wallets.money->HasMoneyThenSpend(c.amount));
            break;
        case LimitCase::Way::ItemSpend:
            EXPECT_TRUE(wallets.items->HasEnoughThenSpend(moneyData.get(), c.amount));
            break;
    }
    EXPECT_EQ(moneyData->Value(), c.expected);
    EXPECT_EQ(StoredBalance(), std::to_string(c.expected));
    // Near INT_MAX a float cannot tell neighbouring integers apart, so the exact limit is proved
    // by the integer checks above, not by this one.
    EXPECT_EQ(moneyData->VisualValue(), static_cast<float>(c.expected));
    // Listeners hear what was paid, not what the balance could still take.
    if (c.way == LimitCase::Way::Gain) {
        // With a balance one below the top and a gain of 2, the balance rises by 1 while the
        // listener still gets 2.
        EXPECT_EQ(added, std::vector<float>{static_cast<float>(c.amount)});
    }
}

// The sales probe both sides of the edge: 20 on INT_MAX - 21 ends one short of the limit, 20 on
// INT_MAX - 20 meets it, and 20 on INT_MAX - 5 would pass it by 15 and is held. At the other end,
// INT_MIN + 3 less 10 would fall 7 below the range and stays at INT_MIN.
INSTANTIATE_TEST_SUITE_P(
    Ways, BalanceLimit,
    ::testing::Values(
        LimitCase{"SaleAtTheTop", INT_MAX, LimitCase::Way::Sale, 20, INT_MAX},
        LimitCase{"SaleCrossingTheTop", INT_MAX - 5, LimitCase::Way::Sale, 20, INT_MAX},
        LimitCase{"SaleReachingTheTopExactly", INT_MAX - 20, LimitCase::Way::Sale, 20, INT_MAX},
        LimitCase{"SaleJustBelowTheTop", INT_MAX - 21, LimitCase::Way::Sale, 20, INT_MAX - 1},
        LimitCase{"LargeSaleCrossingTheTop", INT_MAX - 3000, LimitCase::Way::Sale, 50000, INT_MAX},
        LimitCase{"GainAtTheTop", INT_MAX, LimitCase::Way::Gain, 1000, INT_MAX},
        LimitCase{"GainCrossingTheTop", INT_MAX - 1, LimitCase::Way::Gain, 2, INT_MAX},
        LimitCase{"LossCrossingTheBottom", INT_MIN + 3, LimitCase::Way::Gain, -10, INT_MIN},
        LimitCase{"BanknoteCrossingTheTop", INT_MAX - 3, LimitCase::Way::Banknote, 7, INT_MAX},
        LimitCase{"NegativeSpendCrossingTheTop", 100, LimitCase::Way::Spend, INT_MIN, INT_MAX},
        LimitCase{"NegativeItemSpendCrossingTheTop", 100, LimitCase::Way::ItemSpend, -INT_MAX, INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored balance below zero comes only from a damaged or edited store: whichever wallet reads it
// starts from nothing and says which key it was. Zero and above are read quietly.
struct StoredBalanceCase {
    const char* name;
    bool moneyManager;
    bool itemsManager;
    int stored;
};

class StoredBalanceRead : public MoneyTest, public ::testing::WithParamInterface<StoredBalanceCase> {};

TEST_P(StoredBalanceRead, BelowZeroIsReadAsZeroWithAWarningNamingTheKey) {
    const StoredBalanceCase& c = GetParam();
    const int expected = std::max(c.stored, 0);
    // Starts before Build, since MoneyManager reads the store, and may warn, in its creation
    // handler.
    engine::LogCapture log;
    Setup setup;
    setup.moneyManager = c.moneyManager;
    setup.itemsManager = c.itemsManager;
    setup.stored = c.stored;
    const Wallets wallets = Build(setup);
    Step();
    EXPECT_EQ(moneyData->Value(), expected);
    EXPECT_EQ(moneyData->VisualValue(), static_cast<float>(expected));
    // Comparing with the sign checks both directions: a negative number must warn, and 0 or 70
    // must not.
    EXPECT_EQ(log.Contains("[WARNING]") && log.Contains(game::kMoneyBalanceKey), c.stored < 0);
    // The next payment counts from what was read, and the store follows.
    if (wallets.money != nullptr)
        wallets.money->AddMoney(5, false, true);
    else
        wallets.items->AddValue(moneyData.get(), 5, false, true);
    // With -40 stored the result is 5, not -35, so the damaged number is gone from the store after
    // one payment.
    EXPECT_EQ(moneyData->Value(), expected + 5);
    EXPECT_EQ(StoredBalance(), std::to_string(expected + 5));
}

INSTANTIATE_TEST_SUITE_P(Wallets, StoredBalanceRead,
                         ::testing::Values(StoredBalanceCase{"WalletAloneBelowZero", true, false, -40},
                                           StoredBalanceCase{"ItemsManagerAloneBelowZero", false, true, -1},
                                           StoredBalanceCase{"BothAtTheBottom", true, true, INT_MIN},
                                           StoredBalanceCase{"WalletAloneAtZero", true, false, 0},
                                           StoredBalanceCase{"BothAboveZero", true, true, 70}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoneyTest, AddingZeroStillStoresAndNotifies) {
    MoneyManager* wallet = Started(100).money;
    Trace trace(*moneyData);
    wallet->onMoneyAddedWithoutBonus.Add(trace.Amount("withoutBonus"));
    moneyData->onVisualValueChanged.Add(trace.Amount("visual"));
    wallet->onMoneyAdded.Add(trace.Amount("added"));
    // The payment is not skipped for leaving the balance at 100: each listener here still hears
    // it, and the visual event fires though the shown amount is the same.
    wallet->AddMoney(0, false, true);
    EXPECT_EQ(trace.lines, (Lines{"withoutBonus 0 | balance 100 stored 100 shown 100",
                                  "visual 100 | balance 100 stored 100 shown 100",
                                  "added 0 | balance 100 stored 100 shown 100"}));
}

// ---- Spending

struct SpendCase {
    const char* name;
    int spend;
    bool succeeds;
    int balanceAfter;
    // Empty for a refused spend, which must raise none of the events listened to.
    Lines expected;
};

class SpendFromWallet : public MoneyTest, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(SpendFromWallet, SpendsOnlyWhatIsThere) {
    MoneyManager* wallet = Started(100).money;
    Trace trace(*moneyData);
    moneyData->OnValueChange() += trace.IntAmount("value");
    // This and the added listener below have no line in any case, so a spend that was also
    // reported as a gain would fail.
    wallet->onMoneyAddedWithoutBonus.Add(trace.Amount("withoutBonus"));
    moneyData->onVisualValueChanged.Add(trace.Amount("visual"));
    wallet->onMoneyAdded.Add(trace.Amount("added"));
    wallet->onMoneySpent.Add(trace.Amount("spent"));

    EXPECT_EQ(wallet->HasMoneyThenSpend(GetParam().spend), GetParam().succeeds);
    EXPECT_EQ(moneyData->Value(), GetParam().balanceAfter);
    EXPECT_EQ(StoredBalance(), std::to_string(GetParam().balanceAfter));
    EXPECT_EQ(trace.lines, GetParam().expected);
}

// Runs the same cases through ItemsManager against the same expected lines, so a change to the
// order in one manager has to be made in the other too.
TEST_P(SpendFromWallet, ItemsManagerSpendsAlike) {
    ItemsManager* items = Started(100, true).items;
    Trace trace(*moneyData);
    moneyData->OnValueChange() += trace.IntAmount("value");
    moneyData->onVisualValueChanged.Add(trace.Amount("visual"));
    items->onMoneySpent.Add(trace.Amount("spent"));

    EXPECT_EQ(items->HasEnoughThenSpend(moneyData.get(), GetParam().spend), GetParam().succeeds);
    EXPECT_EQ(moneyData->Value(), GetParam().balanceAfter);
    EXPECT_EQ(StoredBalance(), std::to_string(GetParam().balanceAfter));
    EXPECT_EQ(trace.lines, GetParam().expected);
}

// A spend lowers the balance first, while store and shown amount still say 100, then stores, then
// updates the shown amount and reports the spend last. Spending 100 of 100 is allowed and leaves
// 0; 101 is refused and leaves the balance and store alone.
INSTANTIATE_TEST_SUITE_P(Amounts, SpendFromWallet,
                         ::testing::Values(SpendCase{"ExactlyTheBalance",
                                                     100,
                                                     true,
                                                     0,
                                                     {"value 0 | balance 0 stored 100 shown 100",
                                                      "visual 0 | balance 0 stored 0 shown 0",
                                                      "spent 100 | balance 0 stored 0 shown 0"}},
                                           SpendCase{"LessThanTheBalance",
                                                     30,
                                                     true,
                                                     70,
                                                     {"value 70 | balance 70 stored 100 shown 100",
                                                      "visual 70 | balance 70 stored 70 shown 70",
                                                      "spent 30 | balance 70 stored 70 shown 70"}},
                                           SpendCase{"OneMoreThanTheBalance", 101, false, 100, {}},
                                           SpendCase{"FarMoreThanTheBalance", INT_MAX, false, 100, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoneyTest, HasMoneyComparesWithTheBalanceAsAFloat) {
    MoneyManager* wallet = Started(100).money;
    const struct {
        float asked;
        // 100.01 is refused although it would pass if cut to a whole number, and 99.5 is accepted;
        // a negative price counts as affordable.
        bool affordable;
    } cases[] = {{0, true}, {99.5f, true}, {100, true}, {100.01f, false}, {-5, true}, {1e9f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(wallet->HasMoney(c.asked), c.affordable) << c.asked;
    EXPECT_EQ(moneyData->Value(), 100);
}

// ---- ItemsManager.AddValue and banknotes

struct ValueCase {
    bool isBonus;
    bool updateUI;
    Lines expected;
};

class AddValueOrder : public MoneyTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(AddValueOrder, CreditsStoresRecordsTheLevelThenNotifies) {
    ItemsManager* items = Started(100, true).items;
    Trace trace(*moneyData);
    moneyData->OnValueChange() += trace.IntAmount("value");
    items->addToCurrentLevelMoneyEarned = trace.IntAmount("level");
    items->onMoneyAdded.Add(trace.Amount("added"));
    items->onMoneyAddedWithoutBonus.Add(trace.Amount("withoutBonus"));
    moneyData->onVisualValueChanged.Add(trace.Amount("visual"));

    items->AddValue(moneyData.get(), 7, GetParam().isBonus, GetParam().updateUI);
    EXPECT_EQ(trace.lines, GetParam().expected);
}

// The order differs from MoneyManager: here the added event comes before the one without bonus,
// and the shown amount is updated last, so listeners to the added event still see 100 on display.
// The level callback runs after the store is written and also gets bonus money.
INSTANTIATE_TEST_SUITE_P(Flags, AddValueOrder,
                         ::testing::Values(ValueCase{false,
                                                     true,
                                                     {"value 107 | balance 107 stored 100 shown 100",
                                                      "level 7 | balance 107 stored 107 shown 100",
                                                      "added 7 | balance 107 stored 107 shown 100",
                                                      "withoutBonus 7 | balance 107 stored 107 shown 100",
                                                      "visual 107 | balance 107 stored 107 shown 107"}},
                                           ValueCase{true,
                                                     false,
                                                     {"value 107 | balance 107 stored 100 shown 100",
                                                      "level 7 | balance 107 stored 107 shown 100",
                                                      "added 7 | balance 107 stored 107 shown 100"}}));

TEST_F(MoneyTest, ABanknoteCreditsAtLaunchAndShowsOnArrival) {
    Wallets wallets = Started(100, true);
    // With updateUI off the money is credited and stored while the shown amount stays behind for
    // AddVisualValue to raise.
    wallets.items->AddValue(moneyData.get(), 7, false, false);
    EXPECT_EQ(moneyData->Value(), 107);
    EXPECT_EQ(StoredBalance(), "107");
    EXPECT_EQ(moneyData->VisualValue(), 100.0f);

    Trace trace(*moneyData);
    moneyData->onVisualValueChanged.Add(trace.Amount("visual"));
    wallets.items->AddVisualValue(moneyData.get(), 7);
    EXPECT_EQ(trace.lines, (Lines{"visual 107 | balance 107 stored 107 shown 107"}));
}

TEST_F(MoneyTest, ShownAmountCatchesUpBanknoteByBanknote) {
    Wallets wallets = Started(0, true);
    for (int i = 0; i < 3; ++i)
        wallets.items->AddValue(moneyData.get(), 5, false, false);
    EXPECT_EQ(moneyData->Value(), 15);
    EXPECT_EQ(moneyData->VisualValue(), 0.0f);
    // Each arrival raises the shown amount by its own 5 rather than jumping to the balance of 15,
    // so the two meet at the third.
    for (float shown : {5.0f, 10.0f, 15.0f}) {
        wallets.items->AddVisualValue(moneyData.get(), 5);
        EXPECT_EQ(moneyData->VisualValue(), shown);
    }
    EXPECT_EQ(moneyData->Value(), 15);
}

TEST_F(MoneyTest, AddValueOnAnotherItemStoresTheMoneyBalance) {
    ItemsManager* items = Started(100, true).items;
    auto gems = game::CreateAsset<ItemData>("Gems");
    items->AddValue(gems.get(), 5, false, true);
    EXPECT_EQ(gems->Value(), 5);
    EXPECT_EQ(gems->VisualValue(), 5.0f);
    EXPECT_EQ(moneyData->Value(), 100);
    // What the money key holds is the money balance of 100, not the 5 gems that were added.
    EXPECT_EQ(StoredBalance(), "100");
}

TEST_F(MoneyTest, AddValueWorksWithNoLevelToRecordIn) {
    ItemsManager* items = Started(100, true).items;
    engine::LogCapture log;
    // No callback was assigned to addToCurrentLevelMoneyEarned, so AddValue must skip it without
    // logging.
    items->AddValue(moneyData.get(), 3, false, true);
    EXPECT_EQ(moneyData->Value(), 103);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(MoneyTest, ItemsManagerRefusesAMissingItem) {
    ItemsManager* items = Started(100, true).items;
    engine::LogCapture log;
    items->AddValue(nullptr, 3, false, true);
    items->AddVisualValue(nullptr, 3);
    EXPECT_FALSE(items->HasEnoughThenSpend(nullptr, 3));
    EXPECT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(moneyData->Value(), 100);
}

// Ties go to the even hundred: 250 is 2.5 hundreds and gives 200, 350 is 3.5 and gives 400, and
// -250 gives -200. Other numbers go to the nearest, so 1049.9 ends at 1000.
TEST(ItemsManagerHelpers, RoundToHundredRoundsTiesToEven) {
    const struct {
        float in, out;
    } cases[] = {{250, 200}, {350, 400}, {149, 100}, {151, 200}, {-250, -200}, {0, 0}, {1049.9f, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(ItemsManager::RoundToHundred(c.in), c.out) << c.in;
}

// The number is given in thousands without trailing zeros, so 1000 gives 1k and 250 gives 0.25k;
// the sign is kept.
TEST(ItemsManagerHelpers, ConvertToStringKWritesThousands) {
    EXPECT_EQ(ItemsManager::ConvertToStringK(1500), "1.5k");
    EXPECT_EQ(ItemsManager::ConvertToStringK(1000), "1k");
    EXPECT_EQ(ItemsManager::ConvertToStringK(250), "0.25k");
    EXPECT_EQ(ItemsManager::ConvertToStringK(-2000), "-2k");
}

}  // namespace
