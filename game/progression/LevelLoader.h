// The level loader: reads the stored level id at creation and publishes it as the observable
// level number the rest of the game reads, puts an instance of the current sub-level's level
// template into the scene (under its own object, replacing the one it made before), and moves
// the id forward or back. Placed in the level scene; found through SceneSingleton.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/scene/GameObject.h"
#include "game/core/IntScriptableData.h"
#include "game/core/SceneSingleton.h"
#include "game/progression/Level.h"
#include "game/progression/LevelsBank.h"

namespace engine {
class Text;
}

namespace game {

class LevelLoader : public SceneSingleton<LevelLoader> {
  public:
    // At creation: the frame rate target (60), the bank's Init, then levelID from the bank.
    void Awake() override;

    // The observable level number (the 0-based id).
    int GetLevelNumber() const;
    std::shared_ptr<LevelData> GetCurrentLevelData() const;
    // The level object the loader put into the scene last, or null once it is gone.
    Level* GetCurrentLevel() const;

    // Moves the stored id one forward (back) and publishes it. NextLevel leaves the labels and
    // the level object as they are; PreviousLevel refreshes the labels.
    void NextLevel();
    void PreviousLevel();
    // LoadLevel(levelID).
    void SetLevel();
    // Stores `id` (forcedLevelID instead while forceLoadLevel is set) as the bank's level id and
    // loads its sub-level; levelID is not changed.
    void LoadLevel(int id);
    // Replaces the level object by an instance of the bank's current sub-level.
    void LoadLevel();
    // Whether the stored id has moved on into another chapter than the one of the level loaded
    // last (false before any load): the chapter's scene is then done with, and the game moves on
    // to the next scene rather than reloading this one.
    bool ChapterChangedSinceLoad() const;

    std::shared_ptr<LevelsBank> levelsBank;
    std::shared_ptr<IntScriptableData> levelID;
    bool forceLoadLevel = false;
    int forcedLevelID = 0;
    std::vector<engine::WeakRef<engine::Text>> _currentLevelTexts;
    std::shared_ptr<LevelData> lastLevelData;

  private:
    // The stored id moved by `delta`, published; false when the bank refused it.
    bool MoveLevelID(int delta);
    void PublishLevelID();
    void RefreshLevelTexts() const;
    bool HasBank(const char* operation) const;

    // The object made by the last LoadLevel, also when its template carried no Level: at most one
    // level object of the loader's is ever in the scene.
    engine::WeakRef<engine::GameObject> levelObject_;
    std::shared_ptr<ChapterData> loadedChapter_;
};

}  // namespace game
