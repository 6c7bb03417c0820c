/*
 * Pays a banknote in two steps on the same money asset, wallet first and shown amount on landing,
 * so both calls must come once per banknote with the same value; with the asset set but no
 * ItemsManager instance, either call does nothing and logs nothing.
 */
#include "game/economy/Player.h"

#include "engine/core/Log.h"
#include "game/economy/ItemsManager.h"

namespace game {

void Player::BilletSentToMe(int value) {
    if (!moneyData) {
        engine::Log::Error("[ERROR] Player has no money asset; a banknote of " + std::to_string(value) +
                           " was not credited");
        return;
    }
    if (ItemsManager* items = ItemsManager::Instance())
        items->AddValue(moneyData.get(), value, /*isBonus=*/false, /*updateUI=*/false);
}

void Player::ReceiveBillet(int value) {
    if (!moneyData) {
        engine::Log::Error("[ERROR] Player has no money asset; a landed banknote of " +
                           std::to_string(value) + " was not shown");
        return;
    }
    if (ItemsManager* items = ItemsManager::Instance()) items->AddVisualValue(moneyData.get(), value);
}

}  // namespace game
