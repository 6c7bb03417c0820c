// Loading, loading the next and reloading a level from scene controls, through the loading manager.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "game/progression/LevelCollection.h"
#include "game/progression/LevelInfo.h"

namespace game {

class LevelHelper : public engine::Component {
  public:
    // Each returns whether a load started.
    bool LoadLevel(std::shared_ptr<LevelInfo> level);
    // The level after the current one in `collection`, the first after the last; nothing without
    // a current level.
    bool LoadNextLevel(const LevelCollection& collection);
    // The current level again; nothing without one.
    bool ReloadLevel();
};

}  // namespace game
