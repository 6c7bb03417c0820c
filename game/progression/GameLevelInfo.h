// A scene level of the game, with the coins granted when it is won.
#pragma once

#include "game/progression/LevelInfo.h"

namespace game {

class GameLevelInfo : public LevelInfo {
  public:
    using LevelInfo::LevelInfo;

    int CoinsReward() const { return m_coinsReward; }

    int m_coinsReward = 100;
};

}  // namespace game
