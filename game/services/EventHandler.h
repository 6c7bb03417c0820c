// The game's design events (tutorial phases, upgrades, mined blocks, level duration, the
// interface's button clicks), sent to the
// SDK stand-in, and the forced save when the application is paused, loses focus or quits. It hears
// the mine, the upgrades and the level by itself; the first one lives for the whole run.
#pragma once

#include <functional>
#include <string>

#include "engine/core/WeakRef.h"
#include "game/core/Singleton.h"

namespace game {

class EventHandler : public Singleton<EventHandler> {
  public:
    enum class Status { Start = 0, End = 1 };

    // Called first by SaveData, when set.
    std::function<void()> Save;
    // Scaled seconds since the last TrackLevelDuration with Start.
    float levelDuration = 0;

    // Each sends its event with the save record's level time as the value.
    void TrackTutorialCompleted(const std::string& phase);
    void TrackUpgrade(const std::string& name, int level);
    // A button of the interface: "UI:ButtonClicked:" + its window's node id ("Game" for a button
    // of the bare interface) + ":" + the button's id.
    void TrackButtonClicked(const std::string& buttonId, const std::string& windowId);
    // Counts the block in the save record's stoneBlockMined and names the event with the count.
    void OnStoneBlockMined();
    // Start restarts levelDuration and sends nothing; End sends levelDuration.
    void TrackLevelDuration(int levelNumber, Status status);
    void Event_LevelCompleted(int /*id*/) {}
    void Event_LevelStarted(int /*id*/) {}
    // The Save callback, then a forced write of the save file.
    void SaveData();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

  private:
    void OnLevelStarted(int levelNumber) { TrackLevelDuration(levelNumber, Status::Start); }
    bool IsListener() const { return listener_.get() == this; }

    // The one handler that hears the notifications and the application's events, so a second
    // one never counts a block twice.
    inline static engine::WeakRef<EventHandler> listener_;
    bool listening_ = false;
};

}  // namespace game
