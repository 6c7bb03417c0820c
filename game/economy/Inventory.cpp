#include "game/economy/Inventory.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/economy/InventoryUISetter.h"
#include "game/economy/MoneyKeys.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/StoredAmount.h"

namespace game {

namespace {
int TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(truncated);
}
}  // namespace

bool Inventory::HasStoneData() const {
    if (stoneIntScriptableData) return true;
    engine::Log::Error("[ERROR] Inventory has no stone count asset");
    return false;
}

void Inventory::RefreshLabel() const {
    if (InventoryUISetter* setter = InventoryUISetter::Instance()) setter->UpdateUI();
}

int Inventory::stoneCount() const {
    return stoneIntScriptableData ? stoneIntScriptableData->Value() : 0;
}

void Inventory::Awake() {
    if (const FloatScriptableData* capacity = capacityUpgradeValue())
        UpdateCapacityValue(capacity->Value());
    else
        engine::Log::Warning("[WARNING] Inventory has no capacity value; its capacity stays 0");
    if (!HasStoneData()) return;
    stoneIntScriptableData->SetValue(ReadStoredAmount(kStoneKey));
    RefreshLabel();
}

void Inventory::OnEnable() {
    if (capacityFloatScriptableData)
        capacityFloatScriptableData->OnValueChange() +=
            engine::Delegate<void(float)>(this, &Inventory::UpdateCapacityValue);
}

void Inventory::OnDisable() {
    if (capacityFloatScriptableData)
        capacityFloatScriptableData->OnValueChange() -=
            engine::Delegate<void(float)>(this, &Inventory::UpdateCapacityValue);
}

void Inventory::AddStone(int value) {
    if (!HasStoneData()) return;
    stoneIntScriptableData->SetValue(WrappingAdd(stoneIntScriptableData->Value(), value));
    SaveInventory();
    RefreshLabel();
}

bool Inventory::IsEnoughPlace(int value) const {
    // Widened so that a huge request cannot wrap around into "fits".
    return static_cast<std::int64_t>(inventoryCapacity) >=
           static_cast<std::int64_t>(stoneCount()) + static_cast<std::int64_t>(value);
}

bool Inventory::IsEmpty() const {
    return stoneCount() == 0;
}

void Inventory::SellInventory() {
    if (!HasStoneData()) return;
    MoneyManager* wallet = MoneyManager::Instance();
    const int stones = stoneIntScriptableData->Value();
    // Each payment moves the counter and starts its bounce, and the whole sale happens inside one
    // frame: paid stone by stone, a stored count of millions would hang the frame and pile up
    // millions of bounces before the frame could clear them. Past kStonesSoldOneByOne the stones
    // go in kSaleInstalments near-equal payments instead; the frame ends on the same label, the
    // same counter and the same balance.
    const int payments = stones <= kStonesSoldOneByOne ? stones : kSaleInstalments;
    for (int i = 0; i < payments; ++i) {
        const int amount = stones / payments + (i < stones % payments ? 1 : 0);
        stoneIntScriptableData->SetValue(stoneIntScriptableData->Value() - amount);
        if (wallet != nullptr) wallet->AddMoney(amount, false, true);
        RefreshLabel();
    }
    SaveInventory();
}

void Inventory::SaveInventory() const {
    if (!HasStoneData()) return;
    engine::PlayerPrefs::SetInt(kStoneKey, stoneIntScriptableData->Value());
}

void Inventory::UpdateCapacityValue(float value) {
    inventoryCapacity = TruncateToInt(value);
    RefreshLabel();
}

}  // namespace game
