/*
 * Checks an upgrade's own rules without a card: how its level is read from PlayerPrefs, how price
 * and value follow from it, and what Upgrade, ForceUpgrade, Buy and the developer key change. The
 * fixture's tests build the managers first, create an upgrade, store a level if one is wanted, and
 * call Init, which takes in the stored level and the current level number. A gained level then
 * updates value, price and storage before any listener is told.
 */
#include "game/progression/UpgradeData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/progression/ProgressionNotifications.h"
#include "game/progression/UpgradesManager.h"
#include "tests/game/progression/UpgradeTestSupport.h"

using game::UpgradeData;
using upgrade_test::UpgradeSpec;
using upgrade_test::UpgradeTest;

namespace {

struct PriceCase {
    int basePrice;
    int pricePerLevel;
    int storedLevel;
    int levelNumber;
    int expected;
    const char* why;
};

std::ostream& operator<<(std::ostream& out, const PriceCase& c) {
    return out << c.basePrice << " + step " << c.pricePerLevel << " at level " << c.storedLevel
               << ", level number " << c.levelNumber << " (" << c.why << ")";
}

class UpgradePriceTest : public UpgradeTest, public ::testing::WithParamInterface<PriceCase> {};

// The price is base + step x level x factor, where the factor is 1 + level number / 10. A base of
// 100, a step of 50, level 3 and level number 5 give 100 + 150 x 1.5 = 325. The result is cut, not
// rounded, and the cases that land a hair under a whole number depend on the arithmetic staying in
// single precision.
TEST_P(UpgradePriceTest, FollowsTheLevelAndTheLevelNumberCutTowardZero) {
    const PriceCase& c = GetParam();
    BuildManagers(c.levelNumber, 0);
    ASSERT_EQ(loader->GetLevelNumber(), c.levelNumber);
    UpgradeSpec spec;
    spec.basePrice = c.basePrice;
    spec.pricePerLevel = c.pricePerLevel;
    spec.maxLevel = 15;
    auto upgrade = MakeUpgrade(spec);
    engine::PlayerPrefs::SetInt(upgrade->LevelKey(), c.storedLevel);
    upgrade->Init();
    EXPECT_EQ(upgrade->GetPrice(), c.expected) << c.why;
    EXPECT_EQ(upgrade->priceIntData->Value(), c.expected) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Prices, UpgradePriceTest,
    ::testing::Values(PriceCase{100, 50, 3, 5, 325, "100 + 1.5 x 150"},
                      PriceCase{100, 50, 0, 29, 100, "level 0 costs the base price at any level number"},
                      PriceCase{40, 50, 1, 0, 90, "factor 1 on the first level"},
                      PriceCase{0, 60, 3, 3, 233, "1.3 x 180 sums to a hair under 234 in single precision"},
                      PriceCase{30, 40, 9, 3, 497, "30 + 1.3 x 360 falls short of 498 likewise"},
                      PriceCase{40, 50, 7, 3, 494, "40 + 1.3 x 350 falls short of 495 likewise"},
                      PriceCase{50, 60, 9, 10, 1130, "factor 2"},
                      PriceCase{100, 50, 2, -1, 190, "the level before the first: factor 0.9"}));

// The price is held to 0 through INT_MAX: 5 levels of 1000 give INT_MAX at factor 1e30 and 0 at
// factor -1. A factor that is not a number gives 0 as well, even with a base price of 10.
TEST(UpgradeComputePrice, HoldsExtremeDataToTheIntegerRangeAndNeverBelowZero) {
    EXPECT_EQ(UpgradeData::ComputePrice(INT_MAX, INT_MAX, 100, 1.0f), INT_MAX);
    EXPECT_EQ(UpgradeData::ComputePrice(0, 1000, 5, 1e30f), INT_MAX);
    EXPECT_EQ(UpgradeData::ComputePrice(0, 1000, 5, -1.0f), 0);
    EXPECT_EQ(UpgradeData::ComputePrice(10, 1000, 5, std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(UpgradeData::ComputePrice(2000000000, 0, 3, 1.0f), 2000000000);
}

TEST_F(UpgradeTest, ThePriceFollowsOnlyInitAndLevelsGainedNotALaterLevelNumber) {
    BuildManagers(0, 0);
    auto upgrade = MakeUpgrade({});
    upgrade->Init();
    EXPECT_EQ(upgrade->GetPrice(), 50);
    upgrade->Upgrade();
    EXPECT_EQ(upgrade->GetPrice(), 110);
    // Level number 10 makes the factor 2, but the price stays at 110 until the next level is
    // gained. Then both count at once: 50 + 2 x 60 x 2 = 290.
    levelID->SetValue(10);
    EXPECT_EQ(upgrade->GetPrice(), 110);
    upgrade->Upgrade();
    EXPECT_EQ(upgrade->GetPrice(), 50 + 2 * 120);
}

// An empty stored value means the key is not written before Init, which is a different case from a
// stored 0.
struct InitCase {
    std::optional<int> stored;
    int maxLevel;
    int level;
    const char* label;
};

std::ostream& operator<<(std::ostream& out, const InitCase& c) {
    return out << "stored " << (c.stored ? std::to_string(*c.stored) : "none") << ", maxLevel " << c.maxLevel;
}

class UpgradeInitTest : public UpgradeTest, public ::testing::WithParamInterface<InitCase> {};

// A stored level outside 0 to maxLevel is held at the nearer end: with a maxLevel of 5, 9 becomes
// 5 and -3 becomes 0. The value at level 5 is then 3.5 + 5 x 0.4 = 5.5. The default of 99 in the
// last check would show up if Init had stored nothing for a fresh upgrade.
TEST_P(UpgradeInitTest, ReadsTheStoredLevelHeldToZeroThroughMaxLevel) {
    const InitCase& c = GetParam();
    BuildManagers(0, 0);
    UpgradeSpec spec;
    spec.baseValue = 3.5f;
    spec.valuePerLevel = 0.4f;
    spec.maxLevel = c.maxLevel;
    auto upgrade = MakeUpgrade(spec);
    if (c.stored) engine::PlayerPrefs::SetInt(upgrade->LevelKey(), *c.stored);
    upgrade->Init();
    EXPECT_EQ(upgrade->GetLevel(), c.level);
    EXPECT_EQ(upgrade->GetLevelTextDisplay(), c.label);
    EXPECT_FLOAT_EQ(upgrade->valueIntData->Value(), 3.5f + 0.4f * static_cast<float>(c.level));
    // A fresh upgrade stores its level 0; a stored one is read, not rewritten.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(upgrade->LevelKey(), 99), c.stored.value_or(0));
}

INSTANTIATE_TEST_SUITE_P(Levels, UpgradeInitTest,
                         ::testing::Values(InitCase{std::nullopt, 5, 0, "Lv.1"}, InitCase{4, 5, 4, "Lv.5"},
                                           InitCase{9, 5, 5, "Lv.6"}, InitCase{-3, 5, 0, "Lv.1"},
                                           InitCase{0, 1, 0, "Lv.1"}, InitCase{7, 1, 1, "Lv.2"}));

// An upgrade is maxed at maxLevel - 1: with 5 that is level 4, after four gains. With a maxLevel
// of 1 it is maxed at level 0, so there is nothing to buy.
TEST_F(UpgradeTest, IsMaxedFromTheLastLevelAPurchaseReaches) {
    BuildManagers(0, 0);
    UpgradeSpec spec;
    spec.maxLevel = 5;
    auto upgrade = MakeUpgrade(spec);
    upgrade->Init();
    for (int level = 0; level < 4; ++level) {
        EXPECT_FALSE(upgrade->isMaxed()) << level;
        upgrade->Upgrade();
    }
    EXPECT_EQ(upgrade->GetLevel(), 4);
    EXPECT_TRUE(upgrade->isMaxed());
    spec.maxLevel = 1;
    auto single = MakeUpgrade(spec);
    single->Init();
    EXPECT_TRUE(single->isMaxed());
}

TEST_F(UpgradeTest, AGainedLevelIsWrittenAndStoredBeforeItsListenersHearOfIt) {
    BuildManagers(0, 0);
    auto upgrade = MakeUpgrade({});
    upgrade->Init();
    int heard = 0;
    // The analytics hear of the purchase first, with the level as the player counts it.
    std::vector<std::pair<std::string, int>> bought;
    // Runs before the onUpgrade listener, so heard is still 0, while the new level is already in
    // PlayerPrefs. It receives 2, which is level 1 as counted from 1.
    const game::CallbackSet<const std::string&, int>::Callback noticed(
        &bought, [&](const std::string& name, int level) {
            EXPECT_EQ(heard, 0);
            EXPECT_EQ(engine::PlayerPrefs::GetInt(upgrade->LevelKey()), 1);
            bought.emplace_back(name, level);
        });
    game::ProgressionNotifications::UpgradeBought().Add(noticed);
    // By now the level, the value 3 + 1, the price 50 + 60 and the stored level must all agree, so
    // a listener can read any of them.
    upgrade->onUpgrade.Add(game::CallbackSet<>::Callback(&heard, [&] {
        ++heard;
        EXPECT_EQ(upgrade->GetLevel(), 1);
        EXPECT_FLOAT_EQ(upgrade->valueIntData->Value(), 4.0f);
        EXPECT_EQ(upgrade->priceIntData->Value(), 110);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(upgrade->LevelKey()), 1);
    }));
    upgrade->Upgrade();
    // The set is reached through a static call and not through the fixture, while the callback
    // refers to this test's locals, so it has to be taken out before they go away.
    game::ProgressionNotifications::UpgradeBought().Remove(noticed);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(bought, (std::vector<std::pair<std::string, int>>{{upgrade->playerPrefName, 2}}));
}

TEST_F(UpgradeTest, UpgradingStopsAtMaxLevelSoTheStoredLevelIsOneInitKeeps) {
    BuildManagers(0, 0);
    UpgradeSpec spec;
    spec.maxLevel = 5;
    auto upgrade = MakeUpgrade(spec);
    engine::PlayerPrefs::SetInt(upgrade->LevelKey(), 4);
    upgrade->Init();
    int heard = 0;
    upgrade->onUpgrade.Add(game::CallbackSet<>::Callback(&heard, [&] { ++heard; }));
    // The first call goes from 4 to 5; the other two change nothing and tell no one. ForceUpgrade
    // can thus reach maxLevel itself, one level more than Buy allows.
    for (int i = 0; i < 3; ++i)
        upgrade->ForceUpgrade();
    EXPECT_EQ(upgrade->GetLevel(), 5);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(upgrade->LevelKey()), 5);
    // A second upgrade with the same name reads the level the first one stored.
    auto again = MakeUpgrade(spec);
    again->Init();
    EXPECT_EQ(again->GetLevel(), 5);
}

TEST_F(UpgradeTest, BuyingSpendsThePriceForALevelAndNothingAtTheMaximumOrWithoutMoney) {
    BuildManagers(0, 100);
    UpgradeSpec spec;
    spec.maxLevel = 3;
    auto upgrade = MakeUpgrade(spec);
    upgrade->Init();
    // Costs 50 of the 100. The next level costs 110, so the second attempt fails with 50 left and
    // changes neither money nor level.
    EXPECT_TRUE(upgrade->Buy());
    EXPECT_EQ(money->Value(), 50);
    EXPECT_EQ(upgrade->GetLevel(), 1);
    EXPECT_EQ(upgrade->GetPrice(), 110);
    EXPECT_FALSE(upgrade->Buy());
    EXPECT_EQ(money->Value(), 50);
    EXPECT_EQ(upgrade->GetLevel(), 1);

    money->SetValue(1000);
    // Reaches level 2, the last one for a maxLevel of 3. The refusal that follows comes from the
    // maximum, since the 890 left would cover the price of 170.
    EXPECT_TRUE(upgrade->Buy());
    EXPECT_TRUE(upgrade->isMaxed());
    // At the maximum the wallet is never asked, so no money goes for no level.
    EXPECT_FALSE(upgrade->Buy());
    EXPECT_EQ(money->Value(), 1000 - 110);
    EXPECT_EQ(upgrade->GetLevel(), 2);
}

TEST_F(UpgradeTest, TheDeveloperKeyGivesEveryUpgradeALevelUpToItsMaxLevel) {
    BuildManagers(0, 0);
    UpgradeSpec first;
    first.name = "First";
    first.maxLevel = 2;
    UpgradeSpec second;
    second.name = "Second";
    second.maxLevel = 10;
    auto a = MakeUpgrade(first);
    auto b = MakeUpgrade(second);
    a->Init();
    b->Init();
    game::UpgradesManager* manager = nullptr;
    {
        engine::Engine::BuildScope scene;
        manager = engine::GameObject::Create("UpgradesManager")->AddComponent<game::UpgradesManager>();
        // The empty entry must be skipped without ending the loop: b stands after it and still has
        // to gain its levels.
        manager->myUpgrades = {a, nullptr, b};
        manager->key = engine::KeyCode::F1;
    }
    // Four presses take First to its maxLevel of 2, where it stops, and Second to 4 of 10. The
    // step after each release lets a frame pass with the key up before the next press.
    for (int press = 0; press < 4; ++press) {
        engine::Input::Feed::Key(engine::KeyCode::F1, true);
        Step();
        // Held down: no second level in the next frame.
        Step();
        engine::Input::Feed::Key(engine::KeyCode::F1, false);
        Step();
    }
    EXPECT_EQ(a->GetLevel(), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(a->LevelKey()), 2);
    EXPECT_EQ(b->GetLevel(), 4);
    EXPECT_EQ(game::UpgradesManager::Instance(), manager);

    // The reset clears the levels in memory and in PlayerPrefs but leaves the derived numbers
    // alone: b keeps the value 3 + 4 = 7 until Init works it out again from level 0.
    manager->ResetAllUpgrades();
    EXPECT_EQ(a->GetLevel(), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(a->LevelKey()), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(b->LevelKey()), 0);
    // Value and price wait for the next Init.
    EXPECT_FLOAT_EQ(b->valueIntData->Value(), 3.0f + 4.0f);
    b->Init();
    EXPECT_FLOAT_EQ(b->valueIntData->Value(), 3.0f);
    EXPECT_EQ(b->GetPrice(), 50);
}

}  // namespace
