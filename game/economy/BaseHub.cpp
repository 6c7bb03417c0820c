/*
 * Counts machine colliders through trigger calls and sells the inventory when an entry lifts their
 * share above the threshold. Both trigger calls use the same layer test, so other colliders never
 * shift the count.
 */
#include "game/economy/BaseHub.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/economy/Inventory.h"

namespace game {

CallbackSet<>& BaseHub::TutorialSellStone() {
    // One set shared by every hub, created on first use.
    static CallbackSet<> set;
    return set;
}

bool BaseHub::IsMinion(const engine::Collider& other) {
    return other.gameObject() != nullptr && other.gameObject()->layer() == kMinionLayer;
}

void BaseHub::OnTriggerEnter(engine::Collider& other) {
    if (!IsMinion(other)) return;
    ++minionInside;
    CheckSelling();
}

void BaseHub::OnTriggerExit(engine::Collider& other) {
    if (!IsMinion(other)) return;
    --minionInside;
}

void BaseHub::CheckSelling() {
    if (!minionCount) {
        engine::Log::Error("[ERROR] BaseHub on " + name() + " has no machine count; nothing is sold");
        return;
    }
    // A float division on purpose: an owned count of 0 gives an infinite share, which sells.
    const float ratio = static_cast<float>(minionInside) / minionCount->Value();
    // With 60, 3 of 5 is not enough. The negated comparison also turns away a NaN share, as from 0
    // inside and 0 owned.
    if (!(ratio > minionPercentageInAreaToSell / 100.0f)) return;
    Inventory* inventory = Inventory::Instance();
    // Checked before raising anything, so listeners hear of no empty sale.
    if (inventory == nullptr || inventory->IsEmpty()) return;
    onSelling.Invoke();
    inventory->SellInventory();
    TutorialSellStone().Invoke();
}

}  // namespace game
