#include "game/flow/MyTimeManager.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace game {

namespace {
using engine::Time;

// Real seconds since `start`, on the frames' unscaled clock: every frame of a ramp adds exactly
// the time it lasted, whatever the frame rate and however many physics steps it holds.
float Since(double start) {
    return static_cast<float>(Time::unscaledTime() - start);
}

float Share(float elapsed, float duration) {
    return std::clamp(elapsed / duration, 0.0f, 1.0f);
}
}  // namespace

void MyTimeManager::Awake() {
    Time::setTimeScale(1);
}

void MyTimeManager::OnDisable() {
    // Its routines are already stopped.
    if (!running_ && !slowmo) return;
    running_ = false;
    slowmo = false;
    Restore();
}

void MyTimeManager::SlowMotionInOut(float timeScaleTarget, float duration, float easeInDuration,
                                    float easeOutDuration) {
    slowmo = true;
    Play(InOut(timeScaleTarget, duration, easeInDuration, easeOutDuration));
}

void MyTimeManager::SlowMotionIn(float timeScaleTarget, float easeInDuration) {
    slowmo = true;
    Play(Ramp(timeScaleTarget, easeInDuration, false));
}

void MyTimeManager::SlowMotionOut(float easeOutDuration) {
    Play(Ramp(1, easeOutDuration, true));
}

void MyTimeManager::FreezeFrame(float timeScaleTarget, float duration) {
    if (slowmo) return;
    Play(Freeze(timeScaleTarget, duration));
}

void MyTimeManager::Play(engine::Routine routine) {
    StopAllCoroutines();
    // Each routine clears it at its end, which may come inside StartCoroutine.
    running_ = true;
    StartCoroutine(std::move(routine));
}

void MyTimeManager::SetScale(float scale) const {
    const float clamped = std::clamp(scale, 0.0f, 1.0f);
    Time::setTimeScale(clamped);
    Time::setFixedDeltaTime(clamped * fixedTimestep);
}

void MyTimeManager::Restore() const {
    Time::setTimeScale(1);
    Time::setFixedDeltaTime(fixedTimestep);
}

engine::Routine MyTimeManager::InOut(float target, float duration, float easeIn, float easeOut) {
    // The first step is taken in the frame of the request, with nothing elapsed yet.
    if (easeIn > 0) {
        for (const double start = Time::unscaledTime();;) {
            const float elapsed = Since(start);
            const float current = Time::timeScale();
            SetScale(current + (target - current) * Share(elapsed, easeIn));
            if (elapsed >= easeIn) break;
            co_await engine::NextFrame{};
        }
    }
    co_await engine::WaitForSecondsRealtime{duration};
    slowmo = false;
    // Once per rendered frame, as the ease-in: a step per physics step would add the frame's time
    // at each of them, making the ease as much longer or shorter as there are more or fewer
    // physics steps than frames (and never end at time scale 0, where no physics step comes).
    if (easeOut > 0) {
        for (const double start = Time::unscaledTime();;) {
            const float elapsed = Since(start);
            const float current = Time::timeScale();
            SetScale(current + (1 - current) * Share(elapsed, easeOut));
            if (elapsed >= easeOut) break;
            co_await engine::NextFrame{};
        }
    }
    // The physics step too: with no ease-out it would stay as small as the slowest moment.
    Restore();
    running_ = false;
}

engine::Routine MyTimeManager::Ramp(float target, float easeDuration, bool clearsSlowmo) {
    const float from = Time::timeScale();
    if (easeDuration > 0) {
        for (const double start = Time::unscaledTime();;) {
            const float elapsed = Since(start);
            SetScale(from + (target - from) * Share(elapsed, easeDuration));
            if (elapsed >= easeDuration) break;
            co_await engine::NextFrame{};
        }
    } else {
        // No ramp to walk: the request still ends where it asked to go.
        SetScale(target);
    }
    if (clearsSlowmo) slowmo = false;
    running_ = false;
}

engine::Routine MyTimeManager::Freeze(float target, float duration) {
    Time::setTimeScale(target);
    co_await engine::WaitForSecondsRealtime{duration};
    Restore();
    running_ = false;
}

}  // namespace game
