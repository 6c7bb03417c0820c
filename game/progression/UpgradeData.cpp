/*
 * Keeps one upgrade's level, value and price in step with the stored preference. Init loads the
 * level and must run before the value or price is read; after that, Buy pays and passes to
 * Upgrade, which raises the level, recomputes both figures, stores the level and then tells the
 * listeners.
 */
#include "game/progression/UpgradeData.h"

#include "game/progression/ProgressionNotifications.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/prefs/PlayerPrefs.h"
#include "game/economy/MoneyManager.h"
#include "game/progression/LevelLoader.h"

namespace game {

void UpgradeData::Init() {
    const std::string key = LevelKey();
    if (engine::PlayerPrefs::HasKey(key)) {
        currentLevel = engine::PlayerPrefs::GetInt(key);
    } else {
        currentLevel = 0;
        StoreLevel();
    }
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    currentLevel = std::clamp(currentLevel, 0, std::max(maxLevel, 0));
    UpdateValue();
    UpdatePrice();
}

bool UpgradeData::Buy() {
    // At the maximum the wallet is not even asked: the money would go and no level would come.
    if (isMaxed()) return false;
    MoneyManager* wallet = MoneyManager::Instance();
    if (wallet == nullptr || !wallet->HasMoneyThenSpend(price_)) return false;
    Upgrade();
    return true;
}

void UpgradeData::Upgrade() {
    // One step looser than isMaxed: with maxLevel 10, purchases end at currentLevel 9, while a
    // free upgrade can still reach 10.
    if (currentLevel >= maxLevel) return;
    ++currentLevel;
    UpdateValue();
    UpdatePrice();
    StoreLevel();
    // Listeners are called last, so they find the new level, value and price in place.
    ProgressionNotifications::UpgradeBought().Invoke(playerPrefName, currentLevel + 1);
    onUpgrade.Invoke();
}

void UpgradeData::ForceUpgrade() {
    Upgrade();
}

bool UpgradeData::isMaxed() const {
    return currentLevel >= maxLevel - 1;
}

void UpgradeData::Reset() {
    currentLevel = 0;
    StoreLevel();
}

float UpgradeData::GetLevelFactor() const {
    LevelLoader* loader = LevelLoader::Instance();
    const int levelNumber = loader ? loader->GetLevelNumber() : 0;
    return static_cast<float>(levelNumber) / 10.0f + 1.0f;
}

void UpgradeData::UpdateValue() {
    value_ = baseValue + valuePerLevel * static_cast<float>(currentLevel);
    if (valueIntData) valueIntData->SetValue(value_);
}

void UpgradeData::UpdatePrice() {
    // The level factor is read at this moment, so a change of the game's level number reaches the
    // price at the next Init or Upgrade, not before.
    price_ = ComputePrice(basePrice, pricePerLevel, currentLevel, GetLevelFactor());
    if (priceIntData) priceIntData->SetValue(price_);
}

int UpgradeData::ComputePrice(int basePrice, int pricePerLevel, int level, float levelFactor) {
    // For base 50, 60 per level, level 3 and factor 1.5, step is 180 and the price 50 + 270 = 320.
    const long long step = static_cast<long long>(pricePerLevel) * level;
    const float price = static_cast<float>(basePrice) + levelFactor * static_cast<float>(step);
    // Written so that NaN falls into the first case.
    if (!(price > 0.0f)) return 0;
    // The bound is 2^31, the first float too large for an int; casting it or anything above would
    // be undefined.
    if (price >= 2147483648.0f) return INT_MAX;
    return static_cast<int>(price);
}

std::string UpgradeData::GetLevelTextDisplay() const {
    return "Lv." + std::to_string(static_cast<long long>(currentLevel) + 1);
}

std::string UpgradeData::LevelKey() const {
    // Changing playerPrefName changes this key, so Init would no longer find the stored level and
    // would start from 0.
    return playerPrefName + "_LEVEL";
}

void UpgradeData::StoreLevel() const {
    engine::PlayerPrefs::SetInt(LevelKey(), currentLevel);
}

}  // namespace game
