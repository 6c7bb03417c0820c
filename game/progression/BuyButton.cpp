/*
 * Keeps a buy button's label and look in step with its price and the money shown. SetPrice stores
 * the price and compares it at once, UpdateVisual repeats the comparison for a new amount, and
 * both end in Show. After SetMaxed they return early, so the button stays locked.
 */
#include "game/progression/BuyButton.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/ItemData.h"
#include "game/economy/UnitConversion.h"

namespace game {

void BuyButton::SetMaxed() {
    maxed = true;
    if (engine::Text* label = priceText.get()) label->setText("MAX");
    Show(false);
}

void BuyButton::SetPrice(int value) {
    if (maxed) return;
    // Stored before the asset check, so later UpdateVisual calls compare with the new price even
    // when no asset is set.
    localPrice = static_cast<float>(value);
    if (engine::Text* label = priceText.get())
        label->setText(UnitConversion::ConvertNumber(localPrice) + "$");
    if (!itemData) {
        engine::Log::Error("[ERROR] BuyButton on " + gameObject()->name() +
                           " has no money asset to compare with");
        Show(false);
        return;
    }
    UpdateVisual(itemData->VisualValue());
}

void BuyButton::UpdateVisual(float visualMoney) {
    if (maxed) return;
    // Money equal to the price is enough: 50 against 50 is buyable, 49 is not.
    Show(visualMoney >= localPrice);
}

void BuyButton::Show(bool buyable) {
    buyable_ = buyable;
    if (engine::Image* trigger = triggerImage.get()) trigger->setEnabled(buyable);
    if (engine::Image* image = buttonImage.get()) image->setTexture(buyable ? buyableSprite : lockedSprite);
}

}  // namespace game
