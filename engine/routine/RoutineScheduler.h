// Runs the routines of one engine: starts them, resumes them at the frame's routine points and
// stops them by handle or by owner. The engine's frame calls the three Resume points.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

// What a suspended routine waits for.
enum class RoutineWait { None, Frame, ScaledTime, RealTime, FixedStep, EndOfFrame, Condition, Routine };

struct RoutineState {
    Routine::Handle handle;
    RoutineScheduler* scheduler = nullptr;
    const void* owner = nullptr;
    RoutineWait wait = RoutineWait::None;
    double until = 0;             // ScaledTime: Time::time(); RealTime: Time::realtimeSinceStartup()
    int64_t sinceFrame = 0;       // frame in which the wait began
    uint64_t sinceFixedStep = 0;  // physics step count when the wait began
    std::function<bool()> keepWaiting;
    std::weak_ptr<RoutineState> awaited;
    bool running = false;
    bool stopRequested = false;
    bool done = false;
};

class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    // Stops every routine left.
    ~RoutineScheduler();

    // Runs the routine's body up to its first wait and keeps it until it ends or is stopped.
    RoutineHandle Start(const void* owner, Routine routine);
    // Stops one routine; a routine stopping itself ends at its next wait.
    void Stop(const RoutineHandle& handle);
    void StopAll(const void* owner);
    void StopEverything();

    // After the fixed updates of a physics step.
    void ResumeFixedStep();
    // After the frame's updates: frame, time, condition and routine waits.
    void ResumeFrame();
    // After rendering.
    void ResumeEndOfFrame();

    size_t runningCount() const;
    uint64_t fixedStepCount() const { return fixedSteps_; }

  private:
    friend struct Routine::promise_type;
    void Resume(RoutineState& state);
    void Finish(RoutineState& state);
    bool IsReady(const RoutineState& state, RoutineWait pass) const;
    void ResumeReady(RoutineWait pass);

    std::vector<std::shared_ptr<RoutineState>> routines_;
    // Routines not yet done, by owner: tearing a scene down asks every component for its
    // routines, and almost none has any, so StopAll answers those without walking the list.
    std::unordered_map<const void*, int> liveByOwner_;
    uint64_t fixedSteps_ = 0;
    int passDepth_ = 0;
};

}  // namespace engine
