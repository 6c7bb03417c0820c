// Where the gameplay finds the upgrades it reads: the inventory takes its capacity from the
// capacity upgrade's value asset. Placed in the level scene; found through SceneSingleton.
#pragma once

#include <memory>

#include "game/core/SceneSingleton.h"

namespace game {

class UpgradeData;

class PlayerUpgradeManager : public SceneSingleton<PlayerUpgradeManager> {
  public:
    // Scene data.
    std::shared_ptr<UpgradeData> speedUpgradeData;
    std::shared_ptr<UpgradeData> diggingPowerUpgradeData;
    std::shared_ptr<UpgradeData> capacityUpgradeData;
};

}  // namespace game
