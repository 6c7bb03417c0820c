/*
 * Turns the game's notifications and direct Track calls into the SDK's design events, and saves
 * when the application may be about to stop. Awake picks the listener and OnEnable, which relies
 * on that choice, subscribes it alone. A level's duration gathers in Update between its Start and
 * its End; the other events carry the level time held in the save record.
 */
#include "game/services/EventHandler.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/mine/StoneBlockNotifications.h"
#include "game/persistence/SaveManager.h"
#include "game/progression/ProgressionNotifications.h"
#include "sdk/Adrova.h"

namespace game {

namespace {

float SaveLevelTime() {
    return PGSDK::SaveManager::saveContainer.progression.levelDuration;
}

}  // namespace

// A later handler is not made the listener while the first lives; as the reference is weak, one
// made after the first is gone can take its place.
void EventHandler::Awake() {
    if (listener_.get() == nullptr) {
        listener_ = this;
        engine::DontDestroyOnLoad(gameObject());
    }
}

void EventHandler::OnEnable() {
    if (!IsListener()) return;
    StoneBlockNotifications::StoneBlockMined().Add({this, &EventHandler::OnStoneBlockMined});
    ProgressionNotifications::UpgradeBought().Add({this, &EventHandler::TrackUpgrade});
    ProgressionNotifications::LevelStarted().Add({this, &EventHandler::OnLevelStarted});
    listening_ = true;
}

void EventHandler::OnDisable() {
    // Tests what was subscribed, not who the listener is, so the removals match the additions made
    // in OnEnable.
    if (!listening_) return;
    StoneBlockNotifications::StoneBlockMined().Remove({this, &EventHandler::OnStoneBlockMined});
    ProgressionNotifications::UpgradeBought().Remove({this, &EventHandler::TrackUpgrade});
    ProgressionNotifications::LevelStarted().Remove({this, &EventHandler::OnLevelStarted});
    listening_ = false;
}

void EventHandler::Update() {
    // Scaled time, so the seconds an ad holds the time scale at 0 add nothing.
    levelDuration += engine::Time::deltaTime();
}

void EventHandler::TrackTutorialCompleted(const std::string& phase) {
    Adrova::Instance().TrackDesignEvent("Onboarding:Tutorial:" + phase, SaveLevelTime());
}

void EventHandler::TrackButtonClicked(const std::string& buttonId, const std::string& windowId) {
    Adrova::Instance().TrackDesignEvent(
        "UI:ButtonClicked:" + (windowId.empty() ? std::string("Game") : windowId) + ":" + buttonId,
        SaveLevelTime());
}

void EventHandler::TrackUpgrade(const std::string& name, int level) {
    Adrova::Instance().TrackDesignEvent("Upgrades:" + name + "_Level_" + std::to_string(level),
                                        SaveLevelTime());
}

void EventHandler::OnStoneBlockMined() {
    int32_t& mined = PGSDK::SaveManager::saveContainer.progression.stoneBlockMined;
    // At INT32_MAX the count stays put, as one more would overflow a signed integer; below it, 41
    // becomes 42 and the event's name ends in StoneBlockMined_42.
    if (mined < INT32_MAX) ++mined;  // a stored count may hold anything
    Adrova::Instance().TrackDesignEvent("Progression:StoneBlock:StoneBlockMined_" + std::to_string(mined),
                                        SaveLevelTime());
}

void EventHandler::TrackLevelDuration(int levelNumber, Status status) {
    if (status == Status::Start) {
        levelDuration = 0;
    } else if (status == Status::End) {
        Adrova::Instance().TrackDesignEvent("Others:Level_Duration:Level_" + std::to_string(levelNumber),
                                            levelDuration);
    }
}

void EventHandler::SaveData() {
    // Runs before the write, so that what the callback puts in the save record reaches the file;
    // calling an empty std::function would throw.
    if (Save) Save();
    PGSDK::SaveManager::Save(true);
}

void EventHandler::OnApplicationPause(bool paused) {
    if (paused && IsListener()) SaveData();
}

void EventHandler::OnApplicationFocus(bool focused) {
    if (!focused && IsListener()) SaveData();
}

void EventHandler::OnApplicationQuit() {
    if (IsListener()) SaveData();
}

}  // namespace game
