// The level's last block breaks in slow motion: the game eases down to a fraction of its speed,
// holds, and eases back in real time, and only then is the level's end raised (the gain, the
// level-end panel and whatever else listens to it), so nothing that freezes the game for the end
// (an ad) meets the effect still writing the time scale.
#pragma once

#include "engine/core/SceneEvent.h"
#include "engine/core/WeakRef.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

class MineProgressTracker;
class StoneMineManager;

class LastBlockSlowMotion : public engine::Component {
  public:
    // After every creation of the scene: the tracker has loaded its level and found the mine. A
    // mine that was restored with no block left is cleared already and ends at once, in slow
    // motion too.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Real seconds from the last block to the level's end.
    float effectDuration() const { return easeInDuration + holdDuration + easeOutDuration; }
    // From the last block until the level's end is raised.
    bool isPlaying() const { return playing_; }

    // The mine whose last block starts the effect; when none is given, the tracker's.
    engine::WeakRef<StoneMineManager> mine;
    engine::WeakRef<MineProgressTracker> tracker;
    // The slow motion: the time scale it eases to, and its phases in real seconds.
    float timeScaleTarget = 0.2f;
    float easeInDuration = 0.15f;
    float holdDuration = 0.6f;
    float easeOutDuration = 0.45f;
    // When set, the effect's end raises EndingManager.EndingTrigger (the tracker leaves it to
    // this component).
    bool triggersEnding = true;
    // Raised once the game is back at normal speed, just before the level's end.
    engine::SceneEvent<> onSlowMotionOver;

  private:
    void Subscribe();
    void Unsubscribe();
    void OnMineCleared();
    engine::Routine PlayThenEnd();

    bool playing_ = false;
    bool played_ = false;
};

// Adds the slow motion to the level scene on its own object, for `tracker`'s mine, and makes the
// tracker leave the level's end to it. Call it after the level's tracker is built.
LastBlockSlowMotion* BuildLastBlockSlowMotion(MineProgressTracker& tracker);

}  // namespace game
