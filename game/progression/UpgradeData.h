// One upgrade the player buys levels of: its stored level, the value it writes at that level (a
// linear curve) and the price of the next level, which grows with the upgrade's level and with
// the game's level number. The gameplay reads the value asset; the upgrade card shows the rest.
#pragma once

#include <memory>
#include <string>

#include "game/core/CallbackSet.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/IntScriptableData.h"

namespace engine {
class Texture2D;
}

namespace game {

class UpgradeData {
  public:
    UpgradeData() = default;
    UpgradeData(const UpgradeData&) = delete;
    UpgradeData& operator=(const UpgradeData&) = delete;

    // Reads the stored level (storing 0 when there is none), holds it to 0 … maxLevel (maxLevel
    // itself is one above the highest level a purchase reaches), then writes value and price.
    void Init();
    // Spends the price through the wallet and gains a level. Nothing happens at the maximum or
    // without the money; true when a level was bought.
    bool Buy();
    // One level more without payment, then value, price, the stored level and onUpgrade. Stops
    // at maxLevel, the highest level Init keeps, so no path stores a level Init would cut back.
    void Upgrade();
    void ForceUpgrade();
    // currentLevel >= maxLevel - 1: nothing left to buy.
    bool isMaxed() const;
    int GetLevel() const { return currentLevel; }
    // Level 0, stored; value and price follow at the next Init.
    void Reset();
    // The level loader's level number / 10 + 1 (level number 0 without a loader).
    float GetLevelFactor() const;
    // valueIntData = baseValue + valuePerLevel * currentLevel.
    void UpdateValue();
    // priceIntData = the price of the next level (see ComputePrice), at the current level factor.
    void UpdatePrice();
    // "Lv." and currentLevel + 1.
    std::string GetLevelTextDisplay() const;
    // playerPrefName + "_LEVEL".
    std::string LevelKey() const;

    // The value and the price last written (also without their assets).
    float GetValue() const { return value_; }
    int GetPrice() const { return price_; }

    // basePrice + factor * (pricePerLevel * level), summed in single precision and cut toward zero,
    // as the prices have always been shown ("325" for 100, 50, level 3, factor 1.5; factor 1.3
    // gives 233 for 0, 60, level 3, a hair under 234). The product is taken wide and the result
    // held to 0 … INT_MAX, so extreme data can neither overflow nor turn a price negative.
    static int ComputePrice(int basePrice, int pricePerLevel, int level, float levelFactor);

    // Raised after each level gained.
    CallbackSet<> onUpgrade;

    // Receives the upgrade's value (a float despite the name).
    std::shared_ptr<FloatScriptableData> valueIntData;
    // Receives the price of the next level.
    std::shared_ptr<IntScriptableData> priceIntData;
    std::string publicNameTitle;
    std::shared_ptr<engine::Texture2D> upgrade_iconSprite;
    // The icon the data file names; the card draws upgrade_iconSprite.
    std::string iconName;
    // Base of the preference key.
    std::string playerPrefName;
    float baseValue = 0;
    float valuePerLevel = 0;
    int basePrice = 0;
    int pricePerLevel = 0;
    // The number of levels. [Limit: >= 1]
    int maxLevel = 1;
    // 0-based; shown as currentLevel + 1.
    int currentLevel = 0;

  private:
    void StoreLevel() const;

    float value_ = 0;
    int price_ = 0;
};

}  // namespace game
