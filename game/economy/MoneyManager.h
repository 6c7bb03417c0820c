// The wallet most of the game pays through: selling stone, buying upgrades, the level-end gain and
// coins. It changes the money balance, stores it, moves the counter and tells its listeners.
#pragma once

#include <memory>

#include "game/core/CallbackSet.h"
#include "game/core/Singleton.h"
#include "game/economy/MoneyData.h"

namespace game {

class MoneyManager : public Singleton<MoneyManager> {
  public:
    // At creation: the balance and the shown amount become initialMoney when hasInitialMoney is
    // set (nothing is stored), else the stored balance (0 when there is none or it is negative,
    // with a warning). An ItemsManager in the same scene overrides this at its first frame.
    void Awake() override;

    // In this order: balance += value (held at the 32-bit limits); store it; unless isBonus raise
    // onMoneyAddedWithoutBonus(value); with updateUI set the shown amount to the balance; raise
    // onMoneyAdded(value). Negative amounts are taken as they are.
    void AddMoney(int value, bool isBonus, bool updateUI);
    // True when `value` <= the balance taken as a float.
    bool HasMoney(float value) const;
    // When the balance is below `value`: false, and nothing changes or is raised. Otherwise
    // balance -= value (held at the 32-bit limits); store it; set the shown amount to the balance; raise
    // onMoneySpent(value); true.
    bool HasMoneyThenSpend(int value);

    // Scene data.
    std::shared_ptr<MoneyData> moneyData;
    bool automaticUpdate = false;  // not read
    bool hasInitialMoney = false;
    int initialMoney = 1000;

    // Amounts are passed as floats. Upgrade buttons listen while they are enabled.
    CallbackSet<float> onMoneyAddedWithoutBonus;
    CallbackSet<float> onMoneyAdded;
    CallbackSet<float> onMoneySpent;

  private:
    bool HasMoneyData() const;
};

}  // namespace game
