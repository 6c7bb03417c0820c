// When the window's frames begin: as the display's vertical blank allows when the swap waits for
// it, else on a steady grid at the target frame rate, so a window without vsync does not draw as
// fast as it can and keep cores busy. The clock is the caller's: every call is given `now`.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kDefaultFrameRate = 60;

    FramePacer() = default;
    explicit FramePacer(int framesPerSecond) { SetTargetFrameRate(framesPerSecond); }

    // Frames per second to keep to when the display does not pace; 0 or less means the default.
    void SetTargetFrameRate(int framesPerSecond);
    int targetFrameRate() const { return framesPerSecond_; }
    Clock::duration period() const { return period_; }

    // The swap waits for the vertical blank of a display refreshing `refreshRate` times a second
    // (0 when unknown): frames then begin as soon as the last is shown. A driver may accept vsync
    // and ignore it; frames that keep arriving at more than twice the refresh rate (the target
    // rate when the refresh rate is unknown) show that, and the pacer falls back to its grid.
    void SetDisplayPaced(bool paced, int refreshRate = 0);
    bool displayPaced() const { return displayPaced_; }

    // A frame begins at `now`. Returns the seconds it covers, those since the previous frame
    // began; one period for the first frame and for the first after Pause, so time that passed
    // while no frames were drawn is not played all at once.
    float BeginFrame(Clock::time_point now);
    // How long to wait, once the frame that began last is done at `now`, before the next begins.
    Clock::duration WaitAfterFrame(Clock::time_point now) const;
    // No frames for a while (the window cannot be seen): the next frame begins a fresh grid.
    void Pause() { running_ = false; }
    bool running() const { return running_; }

  private:
    void WatchDisplay(Clock::time_point now);

    int framesPerSecond_ = kDefaultFrameRate;
    Clock::duration period_ =
        std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / kDefaultFrameRate;
    bool running_ = false;
    // When the frame that began last was due: a grid point, or the moment it began when it was
    // too far off the grid to keep it.
    Clock::time_point slot_{};

    bool displayPaced_ = false;
    int refreshRate_ = 0;
    // Frames begun since watchStart_, while watching how fast the display lets them through.
    bool watching_ = false;
    Clock::time_point watchStart_{};
    int watchedFrames_ = 0;
};

}  // namespace engine
