/*
 * Holds the balance in moneyData and writes it to the preferences after each gain or expense.
 * Awake sets the starting balance; AddMoney and HasMoneyThenSpend then change and store it before
 * raising their events. HasMoney just compares and changes nothing.
 */
#include "game/economy/MoneyManager.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/economy/MoneyKeys.h"
#include "game/economy/StoredAmount.h"

namespace game {

bool MoneyManager::HasMoneyData() const {
    if (moneyData) return true;
    engine::Log::Error("[ERROR] MoneyManager has no money asset");
    return false;
}

void MoneyManager::Awake() {
    if (!HasMoneyData()) return;
    const int balance = hasInitialMoney ? initialMoney : ReadStoredAmount(kMoneyBalanceKey);
    moneyData->SetValue(balance);
    moneyData->SetVisualValue(static_cast<float>(balance));
}

void MoneyManager::AddMoney(int value, bool isBonus, bool updateUI) {
    if (!HasMoneyData()) return;
    moneyData->SetValue(SaturatingAdd(moneyData->Value(), value));
    engine::PlayerPrefs::SetInt(kMoneyBalanceKey, moneyData->Value());
    const auto amount = static_cast<float>(value);
    // Raised before the shown amount moves, so its listeners still read the old one, while
    // onMoneyAdded comes after.
    if (!isBonus) onMoneyAddedWithoutBonus.Invoke(amount);
    if (updateUI) moneyData->SetVisualValue(static_cast<float>(moneyData->Value()));
    onMoneyAdded.Invoke(amount);
}

bool MoneyManager::HasMoney(float value) const {
    if (!HasMoneyData()) return false;
    // A float holds every integer exactly only up to 16777216, so larger balances are compared
    // rounded; HasMoneyThenSpend decides on exact integers.
    return value <= static_cast<float>(moneyData->Value());
}

bool MoneyManager::HasMoneyThenSpend(int value) {
    if (!HasMoneyData()) return false;
    // An exact match is enough: a balance of 100 pays a price of 100 and leaves 0.
    if (moneyData->Value() < value) return false;
    moneyData->SetValue(SaturatingSubtract(moneyData->Value(), value));
    engine::PlayerPrefs::SetInt(kMoneyBalanceKey, moneyData->Value());
    moneyData->SetVisualValue(static_cast<float>(moneyData->Value()));
    onMoneySpent.Invoke(static_cast<float>(value));
    return true;
}

}  // namespace game
