// Bends game time for effect: a slow motion that eases in, holds and eases out, one that eases in
// and stays, an ease back to normal speed, and a freeze frame. It drives the global time scale and
// keeps the physics step proportional to it (time scale x fixedTimestep), so the physics runs as
// many steps per real second at any speed. Every duration is in real (unscaled) seconds, measured
// on the frames' unscaled clock, so an effect lasts the same at 30 and 60 frames per second and
// completes while the game runs slowly.
//
// One effect runs at a time: each accepted request stops the running one where it is (time scale,
// physics step and slowmo stay as they were) and starts from there. The pause and an ad on screen
// also write the time scale; the manager does not coordinate with them, and each of its steps
// starts from the time scale it finds.
#pragma once

#include "engine/routine/Routine.h"
#include "game/core/Singleton.h"

namespace game {

class MyTimeManager : public Singleton<MyTimeManager> {
  public:
    // At creation: time scale 1 (the physics step is left as it is).
    void Awake() override;
    // An effect stopped with its object (a scene unloaded under a slow motion, or one that eased
    // in and stays) would leave the game slowed for good, the next scene included: normal speed
    // and the physics step come back.
    void OnDisable() override;

    // Eases toward `timeScaleTarget` (clamped to [0, 1]) over `easeInDuration`, each frame moving
    // the share t of the remaining way (t the elapsed share of the ease), holds `duration`, then,
    // slowmo cleared, eases back to 1 over `easeOutDuration` the same way. An ease-in of 0 holds at
    // the time scale found; an ease-out of 0 restores speed and physics step at the hold's end.
    void SlowMotionInOut(float timeScaleTarget, float duration, float easeInDuration, float easeOutDuration);
    // A linear ramp from the time scale found to `timeScaleTarget` (clamped) over `easeInDuration`;
    // it then stays there with slowmo set. A duration of 0 goes there at once.
    void SlowMotionIn(float timeScaleTarget, float easeInDuration);
    // A linear ramp from the time scale found back to 1 over `easeOutDuration`, then slowmo clears.
    // A duration of 0 goes back at once.
    void SlowMotionOut(float easeOutDuration);
    // Refused while slowmo is set. Otherwise the time scale becomes `timeScaleTarget` at once (not
    // clamped, the physics step untouched) for `duration` real seconds, then 1 with the physics
    // step back at fixedTimestep.
    void FreezeFrame(float timeScaleTarget, float duration);

    // Whether an effect's routine is still running (a ramp, a hold or a freeze).
    bool isRunning() const { return running_; }

    // A slow motion is in force; freeze frames are refused while it is set.
    bool slowmo = false;
    // The physics step at time scale 1, in seconds (> 0).
    float fixedTimestep = 0.02f;

  private:
    engine::Routine InOut(float target, float duration, float easeIn, float easeOut);
    engine::Routine Ramp(float target, float easeDuration, bool clearsSlowmo);
    engine::Routine Freeze(float target, float duration);
    // The geometric ease of the in-out: each frame the time scale moves the share t of the way
    // left, t being the elapsed share of `easeDuration` in real time.
    engine::Routine Ease(float target, float easeDuration);
    // Stops the effect under way and runs `routine` in its place.
    void Play(engine::Routine routine);
    // Sets the time scale, clamped to [0, 1], with the physics step that follows it.
    void SetScale(float scale) const;
    void Restore() const;

    bool running_ = false;
};

}  // namespace game
