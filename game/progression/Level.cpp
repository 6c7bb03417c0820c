/*
 * Takes over a freshly instantiated level's data and number, then announces its start.
 */
#include "game/progression/Level.h"

#include "game/progression/ChapterData.h"
#include "game/progression/ProgressionNotifications.h"

namespace game {

void Level::Init(int levelNumber, std::shared_ptr<LevelData> levelData,
                 std::shared_ptr<ChapterData> /*chapterData*/) {
    myLevelData = std::move(levelData);
    currentLevelNumber = levelNumber;
    // Fired last, so listeners find both fields filled.
    ProgressionNotifications::LevelStarted().Invoke(currentLevelNumber);
}

}  // namespace game
