// The shared stone inventory the drilling machines fill and the selling hub empties: a stored
// stone count and a capacity that follows the capacity upgrade.
#pragma once

#include <memory>
#include <string_view>

#include "game/core/FloatScriptableData.h"
#include "game/core/IntScriptableData.h"
#include "game/core/Singleton.h"

namespace game {

class Inventory : public Singleton<Inventory> {
  public:
    // The preference key of the stone count.
    static constexpr std::string_view kStoneKey = "StoneInventory";

    // At creation: the capacity from the capacity upgrade's value, then the stone count from the
    // store (0 when absent, or negative with a warning), then the label.
    void Awake() override;
    // Follows the capacity value while enabled.
    void OnEnable() override;
    void OnDisable() override;

    // count += value; store; refresh the label. Never refuses: callers ask IsEnoughPlace first.
    void AddStone(int value);
    // inventoryCapacity >= count + value. A count already above the capacity (after the capacity
    // went down) fits nothing until it is sold.
    bool IsEnoughPlace(int value) const;
    bool IsEmpty() const;
    // Sells the stones one by one, each for one unit of money through MoneyManager::AddMoney(1,
    // false, true), refreshing the label after each; then stores the remaining count (0). A count
    // above kStonesSoldOneByOne (far more than an inventory holds in play) is paid in kSaleInstalments
    // payments that add up to the count, so any sale costs a bounded time and memory.
    void SellInventory();
    static constexpr int kStonesSoldOneByOne = 1000;
    static constexpr int kSaleInstalments = 1000;
    // Stores the count under "StoneInventory".
    void SaveInventory() const;
    // inventoryCapacity = value truncated toward zero (saturated to the 32-bit range, NaN as 0);
    // refresh the label.
    void UpdateCapacityValue(float value);

    // The capacity upgrade's value asset, which the label prints and creation reads: the scene
    // points the watched capacity asset at it.
    const FloatScriptableData* capacityUpgradeValue() const { return capacityFloatScriptableData.get(); }

    // The current stone count; 0 without a count asset.
    int stoneCount() const;

    // Scene data.
    std::shared_ptr<IntScriptableData> stoneIntScriptableData;
    std::shared_ptr<FloatScriptableData> capacityFloatScriptableData;

    int inventoryCapacity = 0;

  private:
    bool HasStoneData() const;
    void RefreshLabel() const;
};

}  // namespace game
