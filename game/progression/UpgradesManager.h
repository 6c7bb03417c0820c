// The level's list of upgrades: resets them all, and on a developer's key gives each one level
// for free. Placed in the level scene; found through SceneSingleton.
#pragma once

#include <memory>
#include <vector>

#include "engine/input/Input.h"
#include "game/core/SceneSingleton.h"

namespace game {

class UpgradeData;

class UpgradesManager : public SceneSingleton<UpgradesManager> {
  public:
    // When `key` went down this frame: Upgrade() every upgrade in list order, without payment.
    // An upgrade stops at its maxLevel, the highest level its Init keeps.
    void Update() override;
    // Every upgrade to level 0, stored; values and prices follow at their next Init.
    void ResetAllUpgrades();

    // Scene data.
    std::vector<std::shared_ptr<UpgradeData>> myUpgrades;
    // None: no key.
    engine::KeyCode key = engine::KeyCode::None;
};

}  // namespace game
