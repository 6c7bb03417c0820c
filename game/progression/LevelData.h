// One sub-level of the level bank: the level template the loader puts into the scene, whether it
// comes round again once every level has been played, and its stored state.
#pragma once

#include <memory>
#include <string>

#include "engine/core/WeakRef.h"
#include "game/progression/LevelState.h"

namespace engine {
class Prefab;
}

namespace game {

class Level;

class LevelData {
  public:
    explicit LevelData(std::string name = {}) : name_(std::move(name)) {}
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;

    // The asset's name; it keys the stored state, so a sub-level keeps one state whether it is
    // reached through the plain or the looped chapters.
    const std::string& name() const { return name_; }
    // "LevelData_" + name + "_CurrentState".
    std::string StateKey() const;

    // Reads the stored state (NotDone when absent) and caches it.
    LevelState CurrentState();
    // Caches and stores the state.
    void SetCurrentState(LevelState state);

    // Takes part in the looped chapters.
    bool isLooped = true;
    // The level object to instantiate, and the name the bank's file gave it.
    std::shared_ptr<const engine::Prefab> levelPrefab;
    std::string levelTemplate;
    // The last instance the loader made of this sub-level. Weak: the instance belongs to its
    // scene and goes with it, while this asset lives on across scene loads.
    engine::WeakRef<Level> levelInstance;
    LevelState currentState = LevelState::NotDone;

  private:
    std::string name_;
};

}  // namespace game
