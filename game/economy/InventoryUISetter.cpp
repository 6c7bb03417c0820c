/*
 * Builds the label from two sources at each UpdateUI call: the count from this component's own
 * asset and the capacity from the Inventory singleton.
 */
#include "game/economy/InventoryUISetter.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/core/ValueText.h"
#include "game/economy/Inventory.h"

namespace game {

std::string InventoryUISetter::LabelText(int count, float capacity) {
    // A capacity that yields no text leaves the part after the slash empty, as in "12/".
    return std::to_string(count) + "/" + ValueText(capacity).value_or("");
}

void InventoryUISetter::UpdateUI() {
    engine::Text* label = inventoryCountText.get();
    if (label == nullptr || !stoneIntScriptableData) {
        if (!reportedMissingData_)
            engine::Log::Warning(label == nullptr ? "[WARNING] InventoryUISetter has no count label"
                                                  : "[WARNING] InventoryUISetter has no stone count asset");
        reportedMissingData_ = true;
        return;
    }
    const Inventory* inventory = Inventory::Instance();
    // Without an inventory or its capacity asset the count is still shown, against a capacity of
    // 0.
    const FloatScriptableData* capacity = inventory != nullptr ? inventory->capacityUpgradeValue() : nullptr;
    label->setText(
        LabelText(stoneIntScriptableData->Value(), capacity != nullptr ? capacity->Value() : 0.0f));
}

}  // namespace game
