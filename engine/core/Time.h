// Frame and game time. The engine writes it once per frame; components read it.
// Scaled time follows the global time scale; unscaled and real time do not.
// All durations are in seconds.
#pragma once

#include <cstdint>

namespace engine {

class Time {
  public:
    // Scaled seconds of this frame; the fixed step inside a fixed update.
    static float deltaTime();
    static float unscaledDeltaTime();
    // Scaled and unscaled seconds since the engine started, as of this frame.
    static double time();
    static double unscaledTime();
    // Seconds of the real-time clock since the engine started; read live, not per frame.
    static double realtimeSinceStartup();
    static int64_t frameCount();

    // Global time scale, >= 0 (0 freezes scaled time and the physics steps).
    static float timeScale();
    static void setTimeScale(float scale);
    // Scaled seconds between physics steps (default 0.02, > 0).
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    // Longest frame the engine simulates, in unscaled seconds (default 1/3); longer frames are cut.
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float seconds);
    static bool inFixedTimeStep();

    // The real-time clock. By default it reads the system's monotonic clock. A test switches it to
    // a manual clock that only moves when the engine steps a frame (by that frame's dt) or when
    // the test advances it, so real-time waits are tested without sleeping.
    static void UseManualClock();
    static void UseSystemClock();
    static bool usesManualClock();
    static void AdvanceManualClock(double seconds);

    // Called by the engine only.
    struct FrameWriter;
};

// The engine's write access to the clock, kept apart so components cannot move time.
struct Time::FrameWriter {
    static void Reset();
    static void BeginFrame(float unscaledDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
};

}  // namespace engine
