/*
 * Starts level loads for scene controls by passing the chosen level to the loading manager. The
 * next and reload variants work from the manager's current level.
 */
#include "game/flow/LevelHelper.h"

#include "game/flow/LoadingManager.h"

namespace game {

bool LevelHelper::LoadLevel(std::shared_ptr<LevelInfo> level) {
    // StartLoading needs somewhere to put the progress; it is dropped here.
    std::shared_ptr<LoadingProgress> progress;
    return LoadingManager::StartLoading(std::move(level), progress);
}

bool LevelHelper::LoadNextLevel(const LevelCollection& collection) {
    const std::shared_ptr<LevelInfo>& current = LoadingManager::CurrentLevel();
    if (!current) return false;
    std::shared_ptr<LevelInfo> next;
    if (!collection.GetNextLevel(current.get(), true, next)) return false;
    return LoadLevel(std::move(next));
}

bool LevelHelper::ReloadLevel() {
    const std::shared_ptr<LevelInfo> current = LoadingManager::CurrentLevel();
    if (!current) return false;
    return LoadLevel(current);
}

}  // namespace game
