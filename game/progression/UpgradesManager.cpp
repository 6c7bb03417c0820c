/*
 * Walks the scene's upgrade list, skipping empty entries, to give each one a free level on a key
 * press or to reset them all.
 */
#include "game/progression/UpgradesManager.h"

#include "game/progression/UpgradeData.h"

namespace game {

void UpgradesManager::Update() {
    if (key == engine::KeyCode::None || !engine::Input::GetKeyDown(key)) return;
    for (const auto& upgrade : myUpgrades)
        if (upgrade) upgrade->Upgrade();
}

void UpgradesManager::ResetAllUpgrades() {
    for (const auto& upgrade : myUpgrades)
        if (upgrade) upgrade->Reset();
}

}  // namespace game
