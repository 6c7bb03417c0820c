/*
 * Stores the shown amount before raising its callback, so a listener that reads VisualValue() gets
 * the new amount.
 */
#include "game/economy/ItemData.h"

#include "game/economy/ItemUISetter.h"

namespace game {

void ItemData::SetVisualValue(float value) {
    visualValue_ = value;
    onVisualValueChanged.Invoke(value);
}

void ItemData::SetPrincipalSetter(ItemUISetter* setter) {
    itemUISetter_ = setter;
}

}  // namespace game
