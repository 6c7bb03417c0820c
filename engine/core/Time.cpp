/*
 * Keeps frame, game and real time in one function-local static that the Time getters read.
 * BeginFrame limits a raw frame length, scales it and adds both lengths to running totals, while
 * the fixed-step pair only flips a flag that changes what deltaTime reports. Real time takes a
 * separate path: it is worked out at each call from a steady clock, or read from a stored number
 * in manual mode.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {
struct Clock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    int64_t frameCount = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    bool inFixedStep = false;
    bool manual = false;
    double manualRealtime = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

Clock& C() {
    static Clock clock;
    return clock;
}
}  // namespace

float Time::deltaTime() {
    return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime;
}
float Time::unscaledDeltaTime() {
    return C().unscaledDeltaTime;
}
double Time::time() {
    return C().time;
}
double Time::unscaledTime() {
    return C().unscaledTime;
}
int64_t Time::frameCount() {
    return C().frameCount;
}
float Time::timeScale() {
    return C().timeScale;
}
void Time::setTimeScale(float scale) {
    C().timeScale = std::max(0.0f, scale);
}
float Time::fixedDeltaTime() {
    return C().fixedDeltaTime;
}
void Time::setFixedDeltaTime(float seconds) {
    C().fixedDeltaTime = std::max(0.0001f, seconds);
}
float Time::maximumDeltaTime() {
    return C().maximumDeltaTime;
}
void Time::setMaximumDeltaTime(float seconds) {
    C().maximumDeltaTime = std::max(0.0001f, seconds);
}
bool Time::inFixedTimeStep() {
    return C().inFixedStep;
}

double Time::realtimeSinceStartup() {
    const Clock& c = C();
    if (c.manual) return c.manualRealtime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - c.start).count();
}

void Time::UseManualClock() {
    Clock& c = C();
    if (c.manual) return;
    // Read before the flag is set: once manual is true, realtimeSinceStartup would return the old
    // manualRealtime and real time would jump.
    c.manualRealtime = realtimeSinceStartup();
    c.manual = true;
}

void Time::UseSystemClock() {
    Clock& c = C();
    // Backdates the start so the next reading continues from the manual one: at 5 manual seconds,
    // start becomes now minus 5.
    if (!c.manual) return;
    // Keep real time monotonic across the switch.
    c.start =
        std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(c.manualRealtime));
    c.manual = false;
}

bool Time::usesManualClock() {
    return C().manual;
}

void Time::AdvanceManualClock(double seconds) {
    if (C().manual && seconds > 0) C().manualRealtime += seconds;
}

void Time::FrameWriter::Reset() {
    // Only the choice of clock outlives a reset; totals, time scale, step settings and the manual
    // reading return to their defaults.
    const bool manual = C().manual;
    C() = Clock{};
    C().manual = manual;
}

void Time::FrameWriter::BeginFrame(float unscaledDelta) {
    Clock& c = C();
    // A 0.5 s frame under the default limit counts as 1/3 s, and a negative one as 0. The limit
    // applies before scaling, so at scale 2 deltaTime is still 2/3 s.
    c.unscaledDeltaTime = std::clamp(unscaledDelta, 0.0f, c.maximumDeltaTime);
    c.deltaTime = c.unscaledDeltaTime * c.timeScale;
    c.unscaledTime += c.unscaledDeltaTime;
    c.time += c.deltaTime;
    ++c.frameCount;
}

void Time::FrameWriter::BeginFixedStep() {
    C().inFixedStep = true;
}
void Time::FrameWriter::EndFixedStep() {
    C().inFixedStep = false;
}

}  // namespace engine
