// Ties the level's stone mine to the progression around it: loads the current sub-level (which
// builds its mine), publishes the player's evolution units (the blocks destroyed in this level),
// shows the share of the mine dug on the experience bar, starts the level's end when the last
// block breaks, and, once the level id moves on, announces the new level and makes the finished
// mine forget its stored block lives, so the next mine starts whole while a reload without moving
// on restores the mine as it was.
#pragma once

#include <memory>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "game/core/IntScriptableData.h"
#include "game/progression/Interface_XPBAR.h"
#include "game/progression/LifeXPController.h"

namespace game {

class LevelLoader;
class StoneMineManager;

class MineProgressTracker : public engine::Component {
  public:
    // At creation, after the loader's own: the loader loads its current sub-level, and the
    // tracker listens to the mine that came with it.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The mine of the loaded level, or null when the level carried none.
    StoneMineManager* mine() const { return mine_.get(); }

    engine::WeakRef<LevelLoader> levelLoader;
    // Receives the blocks destroyed in this level.
    std::shared_ptr<IntScriptableData> playerEvolutionUnitData;
    // Optional displays: the share of the mine dug, and the level number the player sees.
    engine::WeakRef<Interface_XPBAR> experienceBar;
    engine::WeakRef<LifeXPController> levelNumber;
    // When set, the last block starts the level's end at once; a scene that plays something in
    // between (a slow motion) clears it and starts the end itself.
    bool endsLevelOnClear = true;

  private:
    // The mine's first report is the level's start: the bar empties at once and shows what the
    // restored mine has dug, and the level number is told without an announcement.
    void OnMineProgress(int destroyed, int total);
    void OnMineCleared();
    void OnLevelIDChange(int id);

    engine::WeakRef<StoneMineManager> mine_;
    // The level id this mine was loaded for.
    int loadedLevelID_ = 0;
    bool started_ = false;
};

}  // namespace game
