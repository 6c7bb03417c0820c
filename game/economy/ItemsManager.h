// The second wallet, through which banknotes pay: it credits an item at a banknote's launch and
// raises the shown amount as each banknote lands. At its first frame it also decides the starting
// balance of the scene, seeding the store with moneyAtStart on the very first start.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "game/core/CallbackSet.h"
#include "game/core/Singleton.h"
#include "game/economy/ItemData.h"
#include "game/economy/MoneyData.h"

namespace game {

class ItemsManager : public Singleton<ItemsManager> {
  public:
    // Once every creation handler of the scene has run: stores moneyAtStart under the balance key
    // when it is absent, then sets the balance and the shown amount to the stored balance (0, with
    // a warning, when it is negative). Runs after MoneyManager's creation, so with both managers
    // present this decides the balance.
    void Start() override;

    // In this order: the item's value += value (held at the 32-bit limits); store the money asset's
    // balance (whichever item was passed); add value to the current level's earnings; raise
    // onMoneyAdded(value); unless isBonus raise onMoneyAddedWithoutBonus(value); with updateUI set
    // the item's shown amount to its value.
    void AddValue(ItemData* item, int value, bool isBonus, bool updateUI);
    // The item's shown amount += value (float addition), then its change callback.
    void AddVisualValue(ItemData* item, int value);
    // As MoneyManager::HasMoneyThenSpend, on `item`: false and no change when its value is below
    // `value`; else subtract (held at the 32-bit limits), store the money asset's balance, set the item's
    // shown amount to its value, raise onMoneySpent(value), true.
    bool HasEnoughThenSpend(ItemData* item, int value);

    // value / 100 rounded to an integer (ties to even), times 100.
    static float RoundToHundred(float value);
    // value / 1000 in its plain decimal text followed by "k" ("1.5k").
    static std::string ConvertToStringK(float value);

    // Scene data.
    std::vector<std::shared_ptr<ItemData>> itemDatas;  // not read
    int moneyAtStart = 0;
    std::shared_ptr<MoneyData> moneyData;
    bool automaticUpdate = false;  // not read

    // Where each gain is added to the current sub-level's money earned. The level bank connects
    // it when it is built; until then gains are simply not recorded per level.
    engine::Delegate<void(int)> addToCurrentLevelMoneyEarned;

    // Nothing in the game listens to these; they mirror MoneyManager's.
    CallbackSet<float> onMoneyAddedWithoutBonus;
    CallbackSet<float> onMoneyAdded;
    CallbackSet<float> onMoneySpent;

  private:
    bool HasMoneyData() const;
    void StoreBalance() const;
};

}  // namespace game
