/*
 * Checks how carried stones are counted, stored, shown and sold for money, and how the label and
 * panel flash when the inventory is full. The fixture's Build seeds the store and the capacity
 * first and only then creates the scene, because the components take their starting state from
 * those values. Tests then drive the inventory or the flash directly and compare what each side
 * ends up with: the count, the label text, the stored entries and the wallet's balance. The stone
 * count and the capacity live in assets shared by the inventory and its label, so a change made
 * through one shows up in the other.
 */
#include "game/economy/Inventory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/tween/Tweens.h"
#include "game/economy/InventoryCanvasFullAnimation.h"
#include "game/economy/InventoryUISetter.h"
#include "game/economy/MoneyManager.h"
#include "tests/game/economy/EconomyTestSupport.h"

using economy_test::EconomyTest;
using economy_test::StoredBalance;
using game::Inventory;
using game::InventoryCanvasFullAnimation;
using game::InventoryUISetter;
using game::MoneyManager;

namespace {

// The scene is built by a call to Build rather than in the constructor, so a test can first write
// its own store entries or start a log capture. Until then the component pointers are null.
class InventoryTest : public EconomyTest {
  protected:
    // The base constructor has already reset the data tables by the time these assets are created,
    // so they start fresh for each test.
    InventoryTest() {
        stones = game::CreateAsset<game::IntScriptableData>("StoneCount");
        capacity = game::CreateAsset<game::FloatScriptableData>("CapacityUpgrade");
    }

    // The level's inventory, its label and panel, and the wallet it sells through, created with
    // `stored` stones in the store (none when negative) and a capacity value of `capacityValue`.
    void Build(int stored, float capacityValue, engine::Color labelColor = engine::Color::White()) {
        // A negative argument leaves the store untouched instead of clearing it. StoredCount
        // relies on this: it writes its own value under the key and then calls Build(-1, 20).
        if (stored >= 0) engine::PlayerPrefs::SetInt(Inventory::kStoneKey, stored);
        // The opening balance behind the money expectations below: selling 12 stones, for example,
        // has to end at 112.
        engine::PlayerPrefs::SetInt(game::kMoneyBalanceKey, 100);
        capacity->SetValue(capacityValue);
        // References are assigned after AddComponent returns, so the components' creation step
        // must not run before this scope closes. The flash shows it: inventoryText is set on the
        // last line, yet initialColor already holds the label's colour when Build returns.
        engine::Engine::BuildScope scene;
        wallet = engine::GameObject::Create("MoneyManager")->AddComponent<MoneyManager>();
        wallet->moneyData = moneyData;
        inventory = engine::GameObject::Create("Inventory")->AddComponent<Inventory>();
        inventory->stoneIntScriptableData = stones;
        inventory->capacityFloatScriptableData = capacity;
        // The label and panel come after the inventory in the scene: the inventory's creation
        // still finds them.
        label = CreateLabel("InventoryText");
        label->setColor(labelColor);
        panel = engine::RectTransform::Require(*engine::GameObject::Create("InventoryPanel"));
        label->transform()->SetParent(panel->transform(), false);
        setter = engine::GameObject::Create("InventoryUI")->AddComponent<InventoryUISetter>();
        setter->inventoryCountText = label;
        setter->stoneIntScriptableData = stones;
        flash = engine::GameObject::Create("InventoryFull")->AddComponent<InventoryCanvasFullAnimation>();
        flash->inventoryRectTransform = panel;
        flash->inventoryText = label;
    }

    // Tells a missing entry from a stored zero, which reading the integer alone would not.
    static std::string StoredStones() {
        if (!engine::PlayerPrefs::HasKey(Inventory::kStoneKey)) return "none";
        return std::to_string(engine::PlayerPrefs::GetInt(Inventory::kStoneKey));
    }

    // The fixture shares ownership of the two assets, so they outlive a destroyed inventory and
    // can be handed to the next one. The raw pointers below own nothing and must not be used once
    // their object is destroyed.
    std::shared_ptr<game::IntScriptableData> stones;
    std::shared_ptr<game::FloatScriptableData> capacity;
    MoneyManager* wallet = nullptr;
    Inventory* inventory = nullptr;
    InventoryUISetter* setter = nullptr;
    InventoryCanvasFullAnimation* flash = nullptr;
    engine::Text* label = nullptr;
    engine::RectTransform* panel = nullptr;
};

// ---- Capacity

struct CapacityCase {
    float value;
    int capacity;
};

class CapacityTruncation : public InventoryTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(CapacityTruncation, CutsTheValueTowardZero) {
    Build(0, GetParam().value);
    EXPECT_EQ(inventory->inventoryCapacity, GetParam().capacity);
    // And the same when the value changes later.
    capacity->SetValue(7);
    // Moving to 7 first takes the capacity away from the result Build left behind, so the second
    // expectation can only pass if this later change was followed.
    capacity->SetValue(GetParam().value);
    EXPECT_EQ(inventory->inventoryCapacity, GetParam().capacity);
}

// Truncation goes toward zero, not down: 0.99 gives 0 and -1.5 gives -1, where rounding down would
// give -2. Values that an int cannot hold have fixed results too: NaN counts as 0, and 1e12 and
// -1e12 stop at INT_MAX and INT_MIN.
INSTANTIATE_TEST_SUITE_P(Values, CapacityTruncation,
                         ::testing::Values(CapacityCase{20.9f, 20}, CapacityCase{20.0f, 20},
                                           CapacityCase{0.99f, 0}, CapacityCase{-1.5f, -1},
                                           CapacityCase{std::nanf(""), 0}, CapacityCase{1e12f, INT_MAX},
                                           CapacityCase{-1e12f, INT_MIN}));

struct PlaceCase {
    int count;
    int asked;
    bool fits;
};

class PlaceLeft : public InventoryTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceLeft, IsTheTruncatedCapacityMinusTheCount) {
    Build(GetParam().count, 20.9f);
    EXPECT_EQ(inventory->IsEnoughPlace(GetParam().asked), GetParam().fits);
}

// The capacity of 20.9 counts as 20, so 18 stones leave room for 2 but not 3, and a full inventory
// still has room for 0. The last case asks for INT_MAX with 5 stones held: adding the two would
// overflow an int, while 20 - 5 = 15 compares without trouble.
INSTANTIATE_TEST_SUITE_P(Counts, PlaceLeft,
                         ::testing::Values(PlaceCase{19, 1, true}, PlaceCase{20, 1, false},
                                           PlaceCase{20, 0, true}, PlaceCase{18, 2, true},
                                           PlaceCase{18, 3, false}, PlaceCase{0, 20, true},
                                           PlaceCase{0, 21, false}, PlaceCase{5, INT_MAX, false}));

// With 35 stones against 30 the room left is -5, so even a request for 0 is refused, unlike at
// exactly full. The three frames show that no later update trims the count or rewrites the store.
TEST_F(InventoryTest, AStoredCountAboveCapacityStaysAndAcceptsNothing) {
    Build(35, 30);
    EXPECT_EQ(inventory->stoneCount(), 35);
    EXPECT_EQ(label->text(), "35/30");
    EXPECT_FALSE(inventory->IsEnoughPlace(1));
    EXPECT_FALSE(inventory->IsEnoughPlace(0));
    EXPECT_FALSE(inventory->IsEmpty());
    Step(3);
    EXPECT_EQ(inventory->stoneCount(), 35);
    EXPECT_EQ(StoredStones(), "35");
}

TEST_F(InventoryTest, ACapacityCutBelowTheCountKeepsTheStones) {
    Build(25, 30);
    capacity->SetValue(10);
    EXPECT_EQ(inventory->stoneCount(), 25);
    EXPECT_EQ(label->text(), "25/10");
    EXPECT_FALSE(inventory->IsEnoughPlace(1));
}

// The label prints the raw 40.5 while the inventory works with 40. The change to 50 made while
// disabled leaves 40 in place, and the change to 60 shows that enabling the component makes it
// listen again.
TEST_F(InventoryTest, TheCapacityIsFollowedOnlyWhileEnabled) {
    Build(3, 20);
    capacity->SetValue(40.5f);
    EXPECT_EQ(inventory->inventoryCapacity, 40);
    EXPECT_EQ(label->text(), "3/40.5");
    inventory->setEnabled(false);
    capacity->SetValue(50);
    EXPECT_EQ(inventory->inventoryCapacity, 40);
    inventory->setEnabled(true);
    capacity->SetValue(60);
    EXPECT_EQ(inventory->inventoryCapacity, 60);
}

// ---- Count and label

TEST_F(InventoryTest, StartsFromTheStoredCount) {
    Build(7, 20);
    EXPECT_EQ(inventory->stoneCount(), 7);
    EXPECT_EQ(label->text(), "7/20");
}

// Starting up only reads: the key is still missing afterwards, so no zero has been written for it.
TEST_F(InventoryTest, StartsEmptyWhenNothingIsStored) {
    Build(-1, 20);
    EXPECT_EQ(inventory->stoneCount(), 0);
    EXPECT_TRUE(inventory->IsEmpty());
    EXPECT_EQ(label->text(), "0/20");
    EXPECT_EQ(StoredStones(), "none");
}

class StoredCount : public InventoryTest, public ::testing::WithParamInterface<int> {};

// The capture starts before Build because the warning is logged while the inventory is being
// created. Zero and 3 are the contrast cases: they are valid counts, so they must load unchanged
// and log no such warning.
TEST_P(StoredCount, BelowZeroIsReadAsNothingWithAWarningNamingTheKey) {
    const int stored = GetParam();
    engine::PlayerPrefs::SetInt(Inventory::kStoneKey, stored);
    engine::LogCapture log;
    Build(-1, 20);
    const int expected = std::max(stored, 0);
    EXPECT_EQ(inventory->stoneCount(), expected);
    EXPECT_EQ(label->text(), std::to_string(expected) + "/20");
    EXPECT_EQ(inventory->IsEmpty(), expected == 0);
    const bool warned = log.Contains("[WARNING]") && log.Contains(Inventory::kStoneKey);
    EXPECT_EQ(warned, stored < 0);
    // Nothing to sell, and the next stone counts from nothing.
    inventory->SellInventory();
    // A negative entry must not turn into a negative payment. With -35 stored the balance stays at
    // 100, and with 3 stored it becomes 103.
    EXPECT_EQ(moneyData->Value(), 100 + expected);
    inventory->AddStone(1);
    EXPECT_EQ(StoredStones(), "1");
}

INSTANTIATE_TEST_SUITE_P(Values, StoredCount, ::testing::Values(-1, -35, INT_MIN, 0, 3));

TEST_F(InventoryTest, AddingAStoneStoresItAndRefreshesTheLabel) {
    Build(0, 20);
    inventory->AddStone(1);
    EXPECT_EQ(inventory->stoneCount(), 1);
    EXPECT_EQ(StoredStones(), "1");
    EXPECT_EQ(label->text(), "1/20");
    inventory->AddStone(4);
    EXPECT_EQ(StoredStones(), "5");
    EXPECT_EQ(label->text(), "5/20");
}

TEST_F(InventoryTest, AddStoneNeverRefusesEvenPastCapacity) {
    Build(20, 20);
    inventory->AddStone(1);
    EXPECT_EQ(inventory->stoneCount(), 21);
    EXPECT_EQ(label->text(), "21/20");
}

TEST_F(InventoryTest, TheCountComesBackInTheNextScene) {
    Build(0, 20);
    inventory->AddStone(6);
    engine::Destroy(inventory->gameObject());
    Step();
    // Zeroes the shared asset, which outlived the first inventory, so the 6 expected below can
    // only have come from the store.
    stones->SetValue(0);
    {
        engine::Engine::BuildScope scene;
        Inventory* next = engine::GameObject::Create("Inventory")->AddComponent<Inventory>();
        next->stoneIntScriptableData = stones;
        next->capacityFloatScriptableData = capacity;
    }
    EXPECT_EQ(stones->Value(), 6);
    EXPECT_EQ(label->text(), "6/20");
}

// LabelText is static and depends only on its arguments, so this needs no scene. The capacity is
// printed untruncated, and a negative count is printed as it is.
TEST(InventoryLabel, IsTheCountASlashAndTheCapacityValue) {
    const struct {
        int count;
        float capacity;
        const char* text;
    } cases[] = {
        {0, 20, "0/20"}, {12, 20, "12/20"}, {35, 30, "35/30"}, {3, 20.9f, "3/20.9"}, {-2, 0, "-2/0"}};
    for (const auto& c : cases)
        EXPECT_EQ(InventoryUISetter::LabelText(c.count, c.capacity), c.text);
}

// Skips Build so that the scene has no label and no InventoryUISetter. The warning is counted over
// creation and three additions together, and the stones must still be counted without anything to
// show them on.
TEST_F(InventoryTest, AMissingLabelIsReportedOnce) {
    engine::LogCapture log;
    {
        engine::Engine::BuildScope scene;
        inventory = engine::GameObject::Create("Inventory")->AddComponent<Inventory>();
        inventory->stoneIntScriptableData = stones;
        inventory->capacityFloatScriptableData = capacity;
    }
    for (int i = 0; i < 3; ++i)
        inventory->AddStone(1);
    EXPECT_EQ(inventory->stoneCount(), 3);
    EXPECT_EQ(log.Count("[WARNING] InventoryUISetter"), 1);
}

// ---- Selling

TEST_F(InventoryTest, SellingPaysOneUnitPerStoneAndEmptiesTheInventory) {
    Build(12, 20);
    std::vector<int> countAtEachPayment;
    std::vector<std::string> labelAtEachPayment;
    std::vector<float> amounts;
    int withoutBonus = 0;
    std::vector<float> shown;
    // The first argument is the delegate's identity, for which the address of a local serves. The
    // listener runs inside SellInventory, so it sees the count and label as they stand in the
    // middle of the sale.
    wallet->onMoneyAdded.Add(engine::Delegate<void(float)>(&amounts, [&](float amount) {
        amounts.push_back(amount);
        countAtEachPayment.push_back(inventory->stoneCount());
        labelAtEachPayment.push_back(label->text());
    }));
    wallet->onMoneyAddedWithoutBonus.Add(
        engine::Delegate<void(float)>(&withoutBonus, [&](float) { ++withoutBonus; }));
    moneyData->onVisualValueChanged.Add(
        engine::Delegate<void(float)>(&shown, [&](float v) { shown.push_back(v); }));

    inventory->SellInventory();

    EXPECT_EQ(amounts, std::vector<float>(12, 1.0f));
    EXPECT_EQ(withoutBonus, 12);
    // Stops the test on a wrong size, because the loop below indexes this vector up to 11.
    ASSERT_EQ(shown.size(), 12u);
    // Each stone is taken out before it is paid for; the label catches up after the payment.
    for (int i = 0; i < 12; ++i) {
        // At the first payment the count is already 11 while the label still reads "12/20" and the
        // shown money is 101. At the last they are 0, "1/20" and 112.
        EXPECT_EQ(countAtEachPayment[i], 11 - i);
        EXPECT_EQ(labelAtEachPayment[i], std::to_string(12 - i) + "/20");
        EXPECT_EQ(shown[i], 101.0f + static_cast<float>(i));
    }
    EXPECT_EQ(inventory->stoneCount(), 0);
    EXPECT_TRUE(inventory->IsEmpty());
    EXPECT_EQ(label->text(), "0/20");
    EXPECT_EQ(StoredStones(), "0");
    EXPECT_EQ(moneyData->Value(), 112);
    EXPECT_EQ(StoredBalance(), "112");
}

TEST_F(InventoryTest, SellingFiftyStonesNotifiesFiftyTimes) {
    Build(50, 60);
    int added = 0;
    wallet->onMoneyAdded.Add(engine::Delegate<void(float)>(&added, [&](float) { ++added; }));
    inventory->SellInventory();
    EXPECT_EQ(added, 50);
    EXPECT_EQ(moneyData->Value(), 150);
}

// Any stored count sells in bounded work: up to the one-by-one limit each stone is one payment of
// 1; past it the payments are fewer but still add up to the count, and the sale ends where a
// stone-by-stone sale would (label, counter, balance, store).
class LargeSale : public InventoryTest, public ::testing::WithParamInterface<int> {};

TEST_P(LargeSale, CreditsExactlyAndLeavesTheInventoryEmpty) {
    const int count = GetParam();
    Build(count, 20);
    ASSERT_EQ(inventory->stoneCount(), count);
    long long paid = 0;
    int payments = 0;
    bool countFollowsPayments = true;
    bool allOnes = true;
    // Paid is 64 bits wide, and the check inside holds at each payment, not just at the end: the
    // stones still held must equal the starting count minus what has been paid so far, this
    // payment included.
    wallet->onMoneyAdded.Add(engine::Delegate<void(float)>(&paid, [&](float amount) {
        ++payments;
        const auto whole = static_cast<long long>(amount);
        allOnes = allOnes && whole == 1;
        paid += whole;
        countFollowsPayments = countFollowsPayments && inventory->stoneCount() == count - paid;
    }));
    inventory->SellInventory();

    // Amounts travel as floats, which hold every whole number only up to 16,777,216. INT_MAX sent
    // as one payment would round to 2147483648 and miss this check, so each instalment must be a
    // value that a float holds exactly.
    EXPECT_EQ(paid, count);
    EXPECT_TRUE(countFollowsPayments);
    if (count <= Inventory::kStonesSoldOneByOne) {
        EXPECT_EQ(payments, count);
        EXPECT_TRUE(allOnes);
    } else {
        EXPECT_EQ(payments, Inventory::kSaleInstalments);
    }
    // The 100LL keeps the sum from overflowing before it is capped. A count of INT_MAX - 100 lands
    // exactly on INT_MAX, while INT_MAX stones are still paid out in full but the balance stops at
    // the cap.
    const long long balance = std::min<long long>(100LL + count, INT_MAX);
    EXPECT_EQ(moneyData->Value(), balance);
    EXPECT_EQ(StoredBalance(), std::to_string(balance));
    EXPECT_EQ(moneyData->VisualValue(), static_cast<float>(balance));
    EXPECT_EQ(inventory->stoneCount(), 0);
    EXPECT_EQ(label->text(), "0/20");
    EXPECT_EQ(StoredStones(), "0");
    // The frame after the sale finishes it: nothing is left to pay.
    Step();
    EXPECT_TRUE(inventory->IsEmpty());
    EXPECT_EQ(moneyData->Value(), balance);
}

INSTANTIATE_TEST_SUITE_P(Counts, LargeSale,
                         ::testing::Values(Inventory::kStonesSoldOneByOne, Inventory::kStonesSoldOneByOne + 1,
                                           12345, 10'000'000, INT_MAX - 100, INT_MAX));

TEST_F(InventoryTest, SellingAnEmptyInventoryPaysNothing) {
    Build(0, 20);
    int added = 0;
    wallet->onMoneyAdded.Add(engine::Delegate<void(float)>(&added, [&](float) { ++added; }));
    inventory->SellInventory();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(moneyData->Value(), 100);
    EXPECT_EQ(StoredStones(), "0");
}

// No frame passes between the two calls, so the first sale must have emptied the count before it
// returned.
TEST_F(InventoryTest, SellingAgainRightAfterPaysNothingMore) {
    Build(4, 20);
    inventory->SellInventory();
    inventory->SellInventory();
    EXPECT_EQ(moneyData->Value(), 104);
}

// ---- The full flash

class FullFlashTest : public InventoryTest {
  protected:
    // Differs from Build's white default in each channel, so a flash that captured or restored
    // white would be noticed.
    static constexpr engine::Color kLabelColor{0.2f, 0.8f, 0.4f, 0.9f};
    static constexpr float kFrame = 0.01f;

    void SetUp() override { Build(20, 20, kLabelColor); }

    // The label's colour at every frame for `seconds`.
    std::vector<engine::Color> Record(float seconds) {
        std::vector<engine::Color> colours;
        // Rounds because a plain cast would lose a frame whenever the float quotient fell just
        // under a whole number. 1.2 seconds gives 120 frames.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            Step(1, kFrame);
            colours.push_back(label->color());
        }
        return colours;
    }
};

TEST_F(FullFlashTest, CapturesTheLabelColourAtCreation) {
    EXPECT_EQ(flash->initialColor, kLabelColor);
}

TEST_F(FullFlashTest, TurnsTheLabelRedThenBack) {
    flash->Animate();
    const std::vector<engine::Color> colours = Record(1.2f);
    // Green finds the peak because it falls from 0.8 to 0 on the way to red and rises again on the
    // way back.
    const auto reddest = std::min_element(colours.begin(), colours.end(),
                                          [](engine::Color a, engine::Color b) { return a.g < b.g; });
    EXPECT_NEAR(reddest->r, 1.0f, 0.02f);
    EXPECT_NEAR(reddest->g, 0.0f, 0.02f);
    EXPECT_NEAR(reddest->a, 1.0f, 0.02f);
    // Red is reached at half a second, with the out-quad fade three quarters there at a quarter.
    const auto reddestFrame = reddest - colours.begin();
    EXPECT_NEAR(static_cast<float>(reddestFrame + 1) * kFrame, 0.5f, 0.02f);
    // A colour is recorded after its step, so index 24 is the 25th frame, at 0.25 seconds. Halfway
    // through the fade, out-quad gives 1 - 0.5 * 0.5 = 0.75, which puts green at 0.8 - 0.6 = 0.2.
    const engine::Color quarter = colours[24];
    EXPECT_NEAR(quarter.g, kLabelColor.g + 0.75f * (0.0f - kLabelColor.g), 0.02f);
    EXPECT_EQ(colours.back(), kLabelColor);
    EXPECT_FALSE(engine::Tweens::IsTweening(label));
}

TEST_F(FullFlashTest, BouncesThePanel) {
    flash->Animate();
    EXPECT_EQ(engine::Tweens::TweensOf(panel->transform()), 1);
    // One step of exactly a quarter of the bounce, so the scale is read at a known point of the
    // curve, not at whichever frame falls nearest.
    Step(1, InventoryCanvasFullAnimation::kBounceSeconds / 4);
    EXPECT_NEAR(panel->transform()->localScale().y,
                1.0f + 1.6f * InventoryCanvasFullAnimation::kBounceAmplitude, 1e-3f);
    Step(30);
    EXPECT_EQ(panel->transform()->localScale(), engine::Vector3(1, 1, 1));
}

TEST_F(FullFlashTest, ThreeMachinesFullAtOnceFlashThreeTimesOnOneBounce) {
    flash->Animate();
    flash->Animate();
    flash->Animate();
    // Each call restarts the bounce but none stops an earlier colour fade.
    EXPECT_EQ(engine::Tweens::TweensOf(panel->transform()), 1);
    EXPECT_EQ(engine::Tweens::TweensOf(label), 3);
    Record(0.6f);
    // At 0.6 seconds the red peak at half a second has passed, yet the three flashes each still
    // hold a tween on the label for the way back.
    EXPECT_EQ(engine::Tweens::TweensOf(label), 3);
    Record(0.6f);
    EXPECT_EQ(label->color(), kLabelColor);
    EXPECT_EQ(panel->transform()->localScale(), engine::Vector3(1, 1, 1));
}

TEST_F(FullFlashTest, AFlashDuringAFlashStillEndsOnTheCapturedColour) {
    flash->Animate();
    // At 0.3 seconds the label is well on its way to red, with green near 0.13. A second flash
    // that returned to the colour it started from would leave the label reddish, so it has to
    // return to the colour captured at creation.
    Record(0.3f);
    flash->Animate();
    Record(1.5f);
    EXPECT_EQ(label->color(), kLabelColor);
}

}  // namespace
