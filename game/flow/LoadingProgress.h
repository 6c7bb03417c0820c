// How far a load has come: the steps it expects, the steps done, the state last reached, and the
// failures its steps report. The pipeline advances it; callers read it while the load runs.
#pragma once

#include <string>
#include <vector>

#include "game/flow/LoadingStates.h"

namespace game {

class LoadingProgress {
  public:
    // `loadingSteps` steps expected; `token` is the only key that closes it.
    LoadingProgress(int loadingSteps, bool verboseLogs, std::string token);
    LoadingProgress(const LoadingProgress&) = delete;
    LoadingProgress& operator=(const LoadingProgress&) = delete;

    // Steps done / steps expected, 0 to 1 while the count holds.
    float Progress() const;
    LoadingStates CurrentState() const { return currentState_; }
    int loadingSteps() const { return m_loadingSteps; }
    int currentSteps() const { return m_currentSteps; }
    // Every state reached, in order, from Started on.
    const std::vector<LoadingStates>& history() const { return history_; }

    // More steps to expect (the new scene's initialisers, known only once it is loaded).
    void AddExpectedSteps(int steps) { m_loadingSteps += steps; }
    // One step done, ending in `state`. A step beyond the expected count is kept but warned about.
    void IncreaseProgress(LoadingStates state);
    // Reaches `state` without a step of its own (the pipeline passes states whose step is absent).
    void SetState(LoadingStates state);

    // Ends the progress; false with an "[ERROR]" when `token` is not the one it was made with.
    bool Close(const std::string& token);
    bool closed() const { return closed_; }
    // Milliseconds of real time since the progress was made.
    double ElapsedMilliseconds() const;

    // A step that cannot do its work says so here instead of throwing: the pipeline logs the
    // reason with the step's message once the step ends, and goes on.
    void ReportStepFailure(std::string reason);
    // The failure reported since the last call, cleared; empty when none.
    std::string TakeStepFailure();

  private:
    int m_loadingSteps;
    int m_currentSteps = 0;
    bool m_verboseLogs;
    double startedAt_;
    std::string m_token;
    LoadingStates currentState_ = LoadingStates::None;
    std::vector<LoadingStates> history_;
    std::string stepFailure_;
    bool closed_ = false;
};

}  // namespace game
