/*
 * Runs upgrade cards against a live wallet and checks what they show and what a purchase does. The
 * managers are built first, then any stored level is written, then the card is built, because the
 * card reads the wallet, the level number and the stored level at its creation. From then on a
 * card changes through ToggleBuy or the wallet's money callbacks, and the tests compare its texts,
 * segments and buy button with the balance in money. The last group feeds levels straight to the
 * progress bar.
 */
#include "game/progression/UpgradeButton.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Object.h"
#include "game/progression/BuyButton.h"
#include "game/progression/FillingSquareProgressBar.h"
#include "tests/game/progression/UpgradeTestSupport.h"

using upgrade_test::Card;
using upgrade_test::UpgradeSpec;
using upgrade_test::UpgradeTest;

namespace {

// The fields left out keep UpgradeSpec's defaults, so the price rises by 60 a level and the value
// by 1 throughout these tests.
UpgradeSpec Spec(std::string name, int basePrice, int maxLevel = 10) {
    UpgradeSpec spec;
    spec.name = std::move(name);
    spec.basePrice = basePrice;
    spec.maxLevel = maxLevel;
    return spec;
}

TEST_F(UpgradeTest, ACardShowsItsUpgradeAtCreation) {
    BuildManagers(0, 100);
    auto upgrade = MakeUpgrade(Spec("Drills", 50));
    // Level 2 costs 50 + 2 x 60 = 170, more than the 100 in the wallet, so the card must come up
    // locked. Levels count from 0 and the label from 1, hence Lv.3.
    engine::PlayerPrefs::SetInt(upgrade->LevelKey(), 2);
    const Card card = BuildCard(upgrade);
    EXPECT_TRUE(card.root->activeInHierarchy());
    EXPECT_EQ(card.title->text(), "Drills title");
    EXPECT_EQ(card.icon->texture(), icon);
    EXPECT_EQ(card.level->text(), "Lv.3");
    EXPECT_EQ(card.LitSegments(), 2);
    EXPECT_EQ(card.bar->currentLevelUnit, 1);
    EXPECT_EQ(card.price->text(), "170$");
    EXPECT_FLOAT_EQ(card.buy->localPrice, 170);
    EXPECT_TRUE(card.ShowsLocked());
    EXPECT_TRUE(Listens(card));
}

TEST_F(UpgradeTest, PurchasesRunUpToTheLastLevelWhichShowsMax) {
    BuildManagers(0, 100000);
    const Card card = BuildCard(MakeUpgrade(Spec("Drills", 50, 5)));
    // With a maxLevel of 5 the four purchases cost 50, 110, 170 and 230, 560 in all, so the
    // balance never limits the loop. It ends at level 4, the last one money can buy.
    for (int level = 0; level < 4; ++level) {
        EXPECT_TRUE(card.ShowsBuyable()) << level;
        card.button->ToggleBuy();
    }
    EXPECT_EQ(card.button->myUpgradeData->GetLevel(), 4);
    EXPECT_EQ(card.level->text(), "Lv.5");
    EXPECT_EQ(card.price->text(), "MAX");
    EXPECT_TRUE(card.buy->maxed);
    EXPECT_TRUE(card.ShowsLocked());
    EXPECT_EQ(card.LitSegments(), 4);
    const int balance = money->Value();
    card.button->ToggleBuy();
    EXPECT_EQ(money->Value(), balance);
    EXPECT_EQ(card.button->myUpgradeData->GetLevel(), 4);
    // Maxed for good: a price set later changes nothing.
    card.buy->SetPrice(1);
    EXPECT_EQ(card.price->text(), "MAX");
    card.buy->UpdateVisual(1e9f);
    EXPECT_TRUE(card.ShowsLocked());
}

TEST_F(UpgradeTest, AStoredLevelAboveTheMaximumShowsHeldAtMaxLevel) {
    BuildManagers(0, 100000);
    auto upgrade = MakeUpgrade(Spec("Drills", 50, 5));
    // The 9 is held to maxLevel, 5, one above the last level a purchase reaches. The label follows
    // it to Lv.6, but the bar has only four segments and stops at index 3.
    engine::PlayerPrefs::SetInt(upgrade->LevelKey(), 9);
    const Card card = BuildCard(upgrade);
    EXPECT_EQ(upgrade->GetLevel(), 5);
    EXPECT_EQ(card.level->text(), "Lv.6");
    EXPECT_EQ(card.price->text(), "MAX");
    // One level past the four segments: all lit, none past them.
    EXPECT_EQ(card.LitSegments(), 4);
    EXPECT_EQ(card.bar->currentLevelUnit, 3);
    card.button->ToggleBuy();
    EXPECT_EQ(money->Value(), 100000);
    EXPECT_EQ(upgrade->GetLevel(), 5);
}

struct DisplayCase {
    int minLevelForDisplay;
    int levelNumber;
    bool shown;
};

std::ostream& operator<<(std::ostream& out, const DisplayCase& c) {
    return out << "shown from " << c.minLevelForDisplay << ", level number " << c.levelNumber;
}

class UpgradeDisplayTest : public UpgradeTest, public ::testing::WithParamInterface<DisplayCase> {};

// The minimum is inclusive: with 3, level number 2 hides the card and 3 shows it. A hidden card
// does not listen to the wallet and leaves its level and price texts empty, yet its upgrade is
// still initialised.
TEST_P(UpgradeDisplayTest, ACardShowsFromItsMinimumLevelOn) {
    const DisplayCase& c = GetParam();
    BuildManagers(c.levelNumber, 1000);
    auto upgrade = MakeUpgrade(Spec("Drills", 50));
    engine::PlayerPrefs::SetInt(upgrade->LevelKey(), 3);
    const Card card = BuildCard(upgrade, c.minLevelForDisplay);
    EXPECT_EQ(card.button->displayed(), c.shown);
    EXPECT_EQ(card.root->activeSelf(), c.shown);
    EXPECT_EQ(Listens(card), c.shown);
    EXPECT_EQ(card.level->text(), c.shown ? "Lv.4" : "");
    // Hidden or not, the gameplay reads the stored level's value.
    EXPECT_FLOAT_EQ(upgrade->valueIntData->Value(), 3.0f + 3.0f);
    // The balance now covers the price in each case, so a card that still does not look buyable is
    // one that was not refreshed.
    money->SetValue(5000);
    wallet->AddMoney(10, false, true);
    // The price is read from the upgrade because it grows with the level number: level 3 costs 230
    // at level number 0 and more at 3.
    EXPECT_EQ(card.price->text(), c.shown ? std::to_string(upgrade->GetPrice()) + "$" : "");
    EXPECT_EQ(card.ShowsBuyable(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Levels, UpgradeDisplayTest,
                         ::testing::Values(DisplayCase{3, 0, false}, DisplayCase{3, 1, false},
                                           DisplayCase{3, 2, false}, DisplayCase{3, 3, true},
                                           DisplayCase{3, 4, true}, DisplayCase{0, 0, true}));

// The button compares the price of 50 with the counter in VisualValue, not with the balance in
// Value, and only while a callback is handled. AddMoney with 0 raises a callback without changing
// the balance.
TEST_F(UpgradeTest, TheBuyButtonFollowsTheShownMoneyOnlyAtAMoneyCallback) {
    BuildManagers(0, 20);
    const Card card = BuildCard(MakeUpgrade(Spec("Drills", 50)));
    EXPECT_TRUE(card.ShowsLocked());
    // The balance is enough, but the counter has not caught up: still locked.
    money->SetValue(100);
    wallet->AddMoney(0, false, false);
    EXPECT_TRUE(card.ShowsLocked());
    // A banknote lands and the counter reaches the price: nothing until the next callback.
    money->SetVisualValue(60);
    EXPECT_TRUE(card.ShowsLocked());
    wallet->AddMoney(0, true, false);
    EXPECT_TRUE(card.ShowsBuyable());
    EXPECT_TRUE(card.buy->buyable());
    // The counter falls below the price and the button still looks buyable until the next
    // callback, so the delay works in both directions.
    money->SetVisualValue(10);
    EXPECT_TRUE(card.ShowsBuyable());
    wallet->AddMoney(0, true, false);
    EXPECT_TRUE(card.ShowsLocked());
}

TEST_F(UpgradeTest, APurchaseWithoutTheMoneyDoesNothing) {
    BuildManagers(0, 30);
    auto upgrade = MakeUpgrade(Spec("Drills", 50));
    const Card card = BuildCard(upgrade);
    // The counter shows more than the balance holds: the button looks buyable, the balance decides.
    money->SetVisualValue(500);
    card.buy->UpdateVisual(money->VisualValue());
    ASSERT_TRUE(card.ShowsBuyable());
    int callbacks = 0;
    const game::CallbackSet<float>::Callback count(&callbacks, [&](float) { ++callbacks; });
    wallet->onMoneySpent.Add(count);
    int gained = 0;
    upgrade->onUpgrade.Add(game::CallbackSet<>::Callback(&gained, [&] { ++gained; }));
    card.button->ToggleBuy();
    EXPECT_EQ(money->Value(), 30);
    EXPECT_EQ(upgrade->GetLevel(), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(upgrade->LevelKey()), 0);
    EXPECT_EQ(card.level->text(), "Lv.1");
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(gained, 0);
}

TEST_F(UpgradeTest, ABuyRefreshesEveryCardOnceAtTheSpendBeforeTheLevelRises) {
    BuildManagers(0, 100);
    auto bought = MakeUpgrade(Spec("Bought", 80));
    auto other = MakeUpgrade(Spec("Other", 40));
    const Card a = BuildCard(bought);
    const Card b = BuildCard(other);
    ASSERT_TRUE(a.ShowsBuyable());
    ASSERT_TRUE(b.ShowsBuyable());
    std::vector<std::string> seen;
    // Subscribed after the cards, so it hears the spend once they have refreshed.
    wallet->onMoneySpent.Add(game::CallbackSet<float>::Callback(&seen, [&](float amount) {
        // Each entry records both cards at the moment of the spend. A second callback would add an
        // entry, and a level raised too early would read Lv.2.
        seen.push_back(std::to_string(static_cast<int>(amount)) + " " + a.level->text() + " " +
                       a.price->text() + (a.ShowsLocked() ? " locked" : " buyable") + " | " +
                       b.level->text() + (b.ShowsLocked() ? " locked" : " buyable"));
    }));
    a.button->ToggleBuy();
    // The bought card still showed its old level and price, locked at the 20 left; the other
    // card locked too.
    EXPECT_EQ(seen, std::vector<std::string>{"80 Lv.1 80$ locked | Lv.1 locked"});
    EXPECT_EQ(a.level->text(), "Lv.2");
    // The price of level 1 is 80 + 60.
    EXPECT_EQ(a.price->text(), "140$");
    EXPECT_EQ(a.LitSegments(), 1);
    EXPECT_EQ(money->Value(), 20);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(bought->LevelKey()), 1);
    EXPECT_EQ(other->GetLevel(), 0);
}

TEST_F(UpgradeTest, ACardStopsListeningWhenDisabledOrDestroyed) {
    BuildManagers(0, 100);
    const Card kept = BuildCard(MakeUpgrade(Spec("Kept", 50)));
    const Card card = BuildCard(MakeUpgrade(Spec("Gone", 50)));
    ASSERT_TRUE(Listens(card));
    ASSERT_TRUE(card.ShowsBuyable());

    card.button->setEnabled(false);
    EXPECT_FALSE(Listens(card));
    // This leaves 30, under the price of 50. The disabled card keeps its old look while the other
    // one locks.
    wallet->HasMoneyThenSpend(70);
    EXPECT_TRUE(card.ShowsBuyable());
    EXPECT_TRUE(kept.ShowsLocked());
    // Back again, it listens and catches up with what it missed.
    card.button->setEnabled(true);
    EXPECT_TRUE(Listens(card));
    EXPECT_TRUE(card.ShowsLocked());

    engine::GameObject* slot = card.button->gameObject();
    engine::WeakRef<game::UpgradeButton> gone = card.button;
    // Built before the slot is destroyed, because it needs the live button. Afterwards it serves
    // only as a key to look up in the three sets.
    const game::CallbackSet<float>::Callback listener(card.button,
                                                      &game::UpgradeButton::OnMoneyChangeListener);
    engine::Destroy(slot);
    Step();
    ASSERT_FALSE(gone);
    EXPECT_FALSE(wallet->onMoneySpent.Contains(listener));
    EXPECT_FALSE(wallet->onMoneyAdded.Contains(listener));
    EXPECT_FALSE(wallet->onMoneyAddedWithoutBonus.Contains(listener));
    EXPECT_EQ(wallet->onMoneyAdded.size(), 1u);
    // The wallet goes on paying the card that is left.
    wallet->AddMoney(500, false, true);
    EXPECT_TRUE(kept.ShowsBuyable());
    EXPECT_TRUE(Listens(kept));
}

TEST_F(UpgradeTest, ACardGoneWithTheWalletLeavesWithoutMakingANewOne) {
    BuildManagers(0, 100);
    const Card card = BuildCard(MakeUpgrade(Spec("Drills", 50)));
    // The wallet goes at once and the card after it, so the card has to leave with no wallet in
    // the scene. Doing so must not bring a new one into being, or the search below would find it.
    engine::DestroyImmediate(wallet->gameObject());
    engine::Destroy(card.button->gameObject());
    Step();
    EXPECT_EQ(engine::FindObjectOfType<game::MoneyManager>(), nullptr);
}

// The levels go to SetLevel in order; lit is the number of segments on afterwards and lastUnit the
// expected currentLevelUnit.
struct BarCase {
    std::vector<int> levels;
    int lit;
    int lastUnit;
};

std::ostream& operator<<(std::ostream& out, const BarCase& c) {
    out << "levels";
    for (int level : c.levels)
        out << " " << level;
    return out;
}

class FillingBarTest : public UpgradeTest, public ::testing::WithParamInterface<BarCase> {};

// currentLevelUnit follows the last level given, held to the bar's length: 7 lights three segments
// and gives index 2. A lower level turns nothing off, so 2 then 1 leaves two lit while the index
// falls to 0. A negative level lights nothing and gives -1.
TEST_P(FillingBarTest, LightsTheFirstSegmentsNeverPastTheLastNorBack) {
    const BarCase& c = GetParam();
    BuildManagers(0, 0);
    // Three segments; the card's own refresh lights none at level 0.
    const Card card = BuildCard(MakeUpgrade(Spec("Drills", 50, 4)));
    ASSERT_EQ(card.bar->_BarSegment.size(), 3u);
    for (int level : c.levels)
        card.bar->SetLevel(level);
    EXPECT_EQ(card.LitSegments(), c.lit);
    EXPECT_EQ(card.bar->currentLevelUnit, c.lastUnit);
    for (size_t i = 0; i < card.bar->_BarSegment.size(); ++i) {
        const auto& segment = *card.bar->_BarSegment[i];
        // Comparing by position shows that the lit segments are the first ones, which the count
        // alone cannot tell.
        const bool on = static_cast<int>(i) < c.lit;
        EXPECT_EQ(segment.activeImage->activeSelf(), on) << i;
        EXPECT_EQ(segment.inactiveImage->activeSelf(), !on) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FillingBarTest,
                         ::testing::Values(BarCase{{}, 0, -1}, BarCase{{-4}, 0, -1}, BarCase{{2}, 2, 1},
                                           BarCase{{3}, 3, 2}, BarCase{{7}, 3, 2}, BarCase{{2, 1}, 2, 0},
                                           BarCase{{1, 3}, 3, 2}));

}  // namespace
