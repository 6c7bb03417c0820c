/*
 * Turns the bank's current position into a level object in the scene and mirrors the level id into
 * a shared observable. Awake must come first, since the bank's Init builds the looped chapters
 * that ids past the plain total need. Moving the id and loading are separate steps: NextLevel and
 * PreviousLevel store and publish without touching the object, and a later LoadLevel replaces it.
 */
#include "game/progression/LevelLoader.h"

#include <climits>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Text.h"

namespace game {

void LevelLoader::Awake() {
    engine::Application::setTargetFrameRate(60);
    if (!HasBank("start")) return;
    levelsBank->Init();
    PublishLevelID();
}

bool LevelLoader::HasBank(const char* operation) const {
    if (levelsBank) return true;
    engine::Log::Error(std::string("[ERROR] LevelLoader on ") + gameObject()->name() +
                       " has no level bank to " + operation);
    return false;
}

void LevelLoader::PublishLevelID() {
    // The bank's own id equals the stored one whenever the bank accepted it, and stays at what it
    // was when the bank refused a new one, so the published number always names a placed level.
    if (levelID) levelID->SetValue(levelsBank->currentLevelID);
}

int LevelLoader::GetLevelNumber() const {
    return levelID ? levelID->Value() : 0;
}

std::shared_ptr<LevelData> LevelLoader::GetCurrentLevelData() const {
    return levelsBank ? levelsBank->GetCurrentSubLevel() : nullptr;
}

Level* LevelLoader::GetCurrentLevel() const {
    return lastLevelData ? lastLevelData->levelInstance.get() : nullptr;
}

bool LevelLoader::MoveLevelID(int delta) {
    if (!HasBank(delta > 0 ? "move to the next level" : "move to the previous level")) return false;
    // Starts from the stored id, because LoadLevel(int) can store another one without publishing
    // it.
    const int stored = levelsBank->CurrentLevelID();
    // Signed overflow is undefined, so the end of the range is caught before the addition; delta
    // is 1 or -1, so testing the exact limit is enough.
    if ((delta > 0 && stored == INT_MAX) || (delta < 0 && stored == INT_MIN)) {
        engine::Log::Error("[ERROR] LevelLoader: the level id " + std::to_string(stored) +
                           " cannot move any further");
        return false;
    }
    const bool accepted = levelsBank->SetCurrentLevelID(stored + delta);
    PublishLevelID();
    return accepted;
}

void LevelLoader::NextLevel() {
    MoveLevelID(1);
}

void LevelLoader::PreviousLevel() {
    MoveLevelID(-1);
    RefreshLevelTexts();
}

void LevelLoader::SetLevel() {
    LoadLevel(GetLevelNumber());
}

void LevelLoader::LoadLevel(int id) {
    if (!HasBank("load a level from")) return;
    // The forced id replaces the argument before the bank stores it, so it persists as well.
    if (forceLoadLevel) id = forcedLevelID;
    // A refused id returns before the old level object is destroyed, so that one stays in the
    // scene.
    if (!levelsBank->SetCurrentLevelID(id)) return;
    LoadLevel();
}

void LevelLoader::LoadLevel() {
    if (!HasBank("load a level from")) return;
    if (engine::GameObject* previous = levelObject_.get()) engine::Destroy(previous);
    levelObject_.reset();

    const std::shared_ptr<LevelData> subLevel = levelsBank->GetCurrentSubLevel();
    if (!subLevel) {
        engine::Log::Error("[ERROR] LevelLoader: level bank " + levelsBank->name() + " has no level to load");
        return;
    }
    lastLevelData = subLevel;
    // Cleared before the template checks, so GetCurrentLevel gives null, not an earlier instance,
    // if this load fails further down.
    lastLevelData->levelInstance.reset();
    loadedChapter_ = levelsBank->GetCurrentChapter();
    if (!subLevel->levelPrefab) {
        engine::Log::Error("[ERROR] LevelLoader: sub-level " + subLevel->name() + " has no level template" +
                           (subLevel->levelTemplate.empty() ? "" : " (\"" + subLevel->levelTemplate + "\")"));
        return;
    }
    engine::GameObject* object = engine::Instantiate(*subLevel->levelPrefab, transform());
    // Kept before the component check, so the next load also removes an object without a Level.
    levelObject_ = object;
    Level* level = object->GetComponent<Level>();
    if (level == nullptr) {
        engine::Log::Error("[ERROR] LevelLoader: level template " + subLevel->levelPrefab->name() +
                           " of sub-level " + subLevel->name() + " carries no Level component");
        return;
    }
    subLevel->levelInstance = level;
    // Runs before Init, so the states are stored by the time Level::Init announces the start.
    levelsBank->UpdateSubLevelsState();
    level->Init(GetLevelNumber(), subLevel, loadedChapter_);
    RefreshLevelTexts();
}

bool LevelLoader::ChapterChangedSinceLoad() const {
    // Compares addresses: looped chapters are separate copies, so going from a plain chapter to
    // its looped copy counts as a change.
    return loadedChapter_ && levelsBank && levelsBank->GetCurrentChapter() != loadedChapter_;
}

void LevelLoader::RefreshLevelTexts() const {
    // Widened: the number shown is id + 1, which must not wrap for the largest id.
    const std::string text = "Level " + std::to_string(static_cast<long long>(GetLevelNumber()) + 1);
    for (const auto& label : _currentLevelTexts)
        if (engine::Text* t = label.get()) t->setText(text);
}

}  // namespace game
