/*
 * Keeps an item's real value, the stored balance and the shown amount in step. Start loads the
 * balance into moneyData, after which AddValue and HasEnoughThenSpend change the item and store
 * the balance before raising their money events. With updateUI off, AddValue leaves the shown
 * amount behind, and AddVisualValue catches it up in steps without touching the store.
 */
#include "game/economy/ItemsManager.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/RoundHalfToEven.h"
#include "game/core/ValueText.h"
#include "game/economy/MoneyKeys.h"
#include "game/economy/StoredAmount.h"

namespace game {

bool ItemsManager::HasMoneyData() const {
    if (moneyData) return true;
    engine::Log::Error("[ERROR] ItemsManager has no money asset");
    return false;
}

void ItemsManager::StoreBalance() const {
    engine::PlayerPrefs::SetInt(kMoneyBalanceKey, moneyData->Value());
}

void ItemsManager::Start() {
    if (!HasMoneyData()) return;
    // Tests for the key, not for a zero balance, so a player who has spent everything is not given
    // the starting money again.
    if (!engine::PlayerPrefs::HasKey(kMoneyBalanceKey))
        engine::PlayerPrefs::SetInt(kMoneyBalanceKey, moneyAtStart);
    const int balance = ReadStoredAmount(kMoneyBalanceKey);
    moneyData->SetValue(balance);
    moneyData->SetVisualValue(static_cast<float>(balance));
}

void ItemsManager::AddValue(ItemData* item, int value, bool isBonus, bool updateUI) {
    if (item == nullptr) {
        engine::Log::Error("[ERROR] ItemsManager.AddValue called without an item");
        return;
    }
    // Checked before the item changes, because StoreBalance dereferences moneyData without a check
    // of its own.
    if (!HasMoneyData()) return;
    item->SetValue(SaturatingAdd(item->Value(), value));
    StoreBalance();
    addToCurrentLevelMoneyEarned(value);
    const auto amount = static_cast<float>(value);
    onMoneyAdded.Invoke(amount);
    if (!isBonus) onMoneyAddedWithoutBonus.Invoke(amount);
    if (updateUI) item->SetVisualValue(static_cast<float>(item->Value()));
}

void ItemsManager::AddVisualValue(ItemData* item, int value) {
    if (item == nullptr) {
        engine::Log::Error("[ERROR] ItemsManager.AddVisualValue called without an item");
        return;
    }
    item->SetVisualValue(item->VisualValue() + static_cast<float>(value));
}

bool ItemsManager::HasEnoughThenSpend(ItemData* item, int value) {
    if (item == nullptr) {
        engine::Log::Error("[ERROR] ItemsManager.HasEnoughThenSpend called without an item");
        return false;
    }
    if (!HasMoneyData()) return false;
    if (item->Value() < value) return false;
    item->SetValue(SaturatingSubtract(item->Value(), value));
    StoreBalance();
    item->SetVisualValue(static_cast<float>(item->Value()));
    onMoneySpent.Invoke(static_cast<float>(value));
    return true;
}

float ItemsManager::RoundToHundred(float value) {
    // Ties go to the even hundred: 250 becomes 2.5, then 2, so 200, while 350 becomes 400.
    return RoundHalfToEven(value / 100.0f) * 100.0f;
}

std::string ItemsManager::ConvertToStringK(float value) {
    return ValueText(value / 1000.0f).value_or("") + "k";
}

}  // namespace game
