#include "engine/platform/FramePacer.h"

#include <algorithm>

namespace engine {

namespace {
// Frames over which the display's pace is judged: enough that one quick swap proves nothing.
constexpr int kWatchedFrames = 30;

FramePacer::Clock::duration PeriodOf(int framesPerSecond) {
    return std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::seconds(1)) /
           std::max(1, framesPerSecond);
}
}  // namespace

void FramePacer::SetTargetFrameRate(int framesPerSecond) {
    framesPerSecond_ = framesPerSecond > 0 ? framesPerSecond : kDefaultFrameRate;
    period_ = PeriodOf(framesPerSecond_);
}

void FramePacer::SetDisplayPaced(bool paced, int refreshRate) {
    displayPaced_ = paced;
    refreshRate_ = std::max(0, refreshRate);
    watching_ = false;
}

float FramePacer::BeginFrame(Clock::time_point now) {
    if (!running_) {
        running_ = true;
        slot_ = now;
        watching_ = false;
        if (displayPaced_) WatchDisplay(now);
        return std::chrono::duration<float>(period_).count();
    }
    const Clock::time_point previous = slot_;
    if (displayPaced_) {
        slot_ = now;
        WatchDisplay(now);
    } else {
        // A frame that begins close to its grid point (a sleep that overslept a little, a frame
        // that ran a little long) keeps the grid, so such delays never add up. One that is far
        // off starts the grid again from itself: after a long frame the next ones come at the
        // usual pace, not in a burst that makes up for it.
        const Clock::time_point due = previous + period_;
        const Clock::duration off = now > due ? now - due : due - now;
        slot_ = off <= period_ / 4 ? due : now;
    }
    return std::chrono::duration<float>(slot_ - previous).count();
}

FramePacer::Clock::duration FramePacer::WaitAfterFrame(Clock::time_point now) const {
    if (!running_ || displayPaced_) return Clock::duration::zero();
    const Clock::time_point due = slot_ + period_;
    return now < due ? due - now : Clock::duration::zero();
}

void FramePacer::WatchDisplay(Clock::time_point now) {
    if (watching_ && ++watchedFrames_ < kWatchedFrames) return;
    if (watching_) {
        const int displayRate = refreshRate_ > 0 ? refreshRate_ : framesPerSecond_;
        // Twice the refresh rate: a swap that waits for the blank never gets near it.
        if (now - watchStart_ < PeriodOf(2 * displayRate) * kWatchedFrames) displayPaced_ = false;
    }
    watching_ = true;
    watchedFrames_ = 0;
    watchStart_ = now;
}

}  // namespace engine
