/*
 * Loads the sub-level, finds the stone mine among its children and turns that mine's reports into
 * the evolution count, the experience bar and the level number. Awake has to run before OnEnable:
 * it fills mine_, which OnEnable subscribes to, and loadedLevelID_, which later id changes are
 * compared with. From then on the work happens in callbacks, which OnDisable takes off again.
 */
#include "game/progression/MineProgressTracker.h"

#include <string>

#include "engine/core/Log.h"
#include "game/mine/StoneMineManager.h"
#include "game/progression/EndingManager.h"
#include "game/progression/Interface_XPBAR.h"
#include "game/progression/Level.h"
#include "game/progression/LevelLoader.h"
#include "game/progression/LifeXPController.h"

namespace game {

void MineProgressTracker::Awake() {
    LevelLoader* loader = levelLoader.get();
    if (loader == nullptr) {
        engine::Log::Error("[ERROR] MineProgressTracker on " + gameObject()->name() + " has no level loader");
        return;
    }
    loader->SetLevel();
    // Stays the id this mine was loaded for even after the loader's id moves on, so
    // OnLevelIDChange can tell forward from back.
    loadedLevelID_ = loader->GetLevelNumber();
    if (Level* level = loader->GetCurrentLevel()) mine_ = level->GetComponentInChildren<StoneMineManager>();
    if (!mine_)
        engine::Log::Warning("[WARNING] MineProgressTracker: the level loaded for id " +
                             std::to_string(loadedLevelID_) + " carries no stone mine");
}

void MineProgressTracker::OnEnable() {
    if (StoneMineManager* mine = mine_.get()) {
        mine->onProgress.Add(engine::Delegate<void(int, int)>(this, &MineProgressTracker::OnMineProgress));
        mine->onMineCleared.Add(engine::Delegate<void()>(this, &MineProgressTracker::OnMineCleared));
    }
    if (LevelLoader* loader = levelLoader.get(); loader != nullptr && loader->levelID)
        loader->levelID->OnValueChange() +=
            engine::Delegate<void(int)>(this, &MineProgressTracker::OnLevelIDChange);
}

void MineProgressTracker::OnDisable() {
    if (StoneMineManager* mine = mine_.get()) {
        // Each removal builds its delegate from the same object and method as the one added, so
        // this list and the one in OnEnable must change together.
        mine->onProgress.Remove(engine::Delegate<void(int, int)>(this, &MineProgressTracker::OnMineProgress));
        mine->onMineCleared.Remove(engine::Delegate<void()>(this, &MineProgressTracker::OnMineCleared));
    }
    if (LevelLoader* loader = levelLoader.get(); loader != nullptr && loader->levelID)
        loader->levelID->OnValueChange() -=
            engine::Delegate<void(int)>(this, &MineProgressTracker::OnLevelIDChange);
}

void MineProgressTracker::OnMineProgress(int destroyed, int total) {
    if (playerEvolutionUnitData) playerEvolutionUnitData->SetValue(destroyed);
    // The casts avoid integer division: 30 of 120 blocks gives 0.25, not 0. A total of 0 gives 0
    // instead of a division by zero.
    const float share = total > 0 ? static_cast<float>(destroyed) / static_cast<float>(total) : 0.0f;
    if (!started_) {
        started_ = true;
        if (Interface_XPBAR* bar = experienceBar.get()) bar->ResetValue();
        if (LifeXPController* number = levelNumber.get()) number->UpdateLevelText(loadedLevelID_ + 1);
    }
    if (Interface_XPBAR* bar = experienceBar.get()) bar->SetValue(share);
}

void MineProgressTracker::OnMineCleared() {
    if (!endsLevelOnClear) return;
    if (EndingManager* ending = EndingManager::Instance()) ending->EndingTrigger();
}

// With id 4 loaded, the mine's first report has shown level 5; a move to id 5 then tells 6, which
// differs from the recorded level and so is announced.
void MineProgressTracker::OnLevelIDChange(int id) {
    // Forward only: going back (a debug key) or a refused move keeps the mine's lives.
    if (id <= loadedLevelID_) return;
    if (StoneMineManager* mine = mine_.get()) mine->ForgetStoredLives();
    // The level is passed now, at the payout; the next level's scene only records its number.
    if (LifeXPController* number = levelNumber.get()) number->UpdateLevelText(id + 1);
}

}  // namespace game
