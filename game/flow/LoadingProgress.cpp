/*
 * Counts a load's finished steps against the number expected and keeps the ordered trail of states
 * passed. Construction notes the real-time start and enters Started without counting a step; after
 * that IncreaseProgress counts and changes state, while SetState only changes state. Failure
 * reasons travel apart from both, in a single slot that one call fills and another empties.
 */
#include "game/flow/LoadingProgress.h"

#include <charconv>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

namespace {
// Without a precision, to_chars writes the shortest text that reads back as the same float, so 50
// gives "50" and not "50.000000". That text fits in 32 characters, so the error code is not
// checked.
std::string Number(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}
}  // namespace

std::string_view LoadingStateName(LoadingStates state) {
    switch (state) {
        case LoadingStates::None:
            return "None";
        case LoadingStates::Started:
            return "Started";
        case LoadingStates::PreStartCallbackCompleted:
            return "PreStartCallbackCompleted";
        case LoadingStates::LoadingScreenFadeInCompleted:
            return "LoadingScreenFadeInCompleted";
        case LoadingStates::LoadingStartedCallbackCompleted:
            return "LoadingStartedCallbackCompleted";
        case LoadingStates::EmptySceneLoaded:
            return "EmptySceneLoaded";
        case LoadingStates::UnusedAssetsUnloaded:
            return "UnusedAssetsUnloaded";
        case LoadingStates::CustomActionsBeforeLoadingNextSceneCompleted:
            return "CustomActionsBeforeLoadingNextSceneCompleted";
        case LoadingStates::NewSceneLoaded:
            return "NewSceneLoaded";
        case LoadingStates::NewSceneInitialized:
            return "NewSceneInitialized";
        case LoadingStates::LoadingScreenFadeOutCompleted:
            return "LoadingScreenFadeOutCompleted";
        case LoadingStates::FinishedCallbackCompleted:
            return "FinishedCallbackCompleted";
        case LoadingStates::Finished:
            return "Finished";
    }
    return "Unknown";
}

LoadingProgress::LoadingProgress(int loadingSteps, bool verboseLogs, std::string token)
    : m_loadingSteps(loadingSteps),
      m_verboseLogs(verboseLogs),
      startedAt_(engine::Time::realtimeSinceStartup()),
      m_token(std::move(token)) {
    SetState(LoadingStates::Started);
}

float LoadingProgress::Progress() const {
    if (m_loadingSteps <= 0) return 0;
    // The casts keep the fraction: 3 of 4 gives 0.75, where integer division would give 0.
    return static_cast<float>(m_currentSteps) / static_cast<float>(m_loadingSteps);
}

void LoadingProgress::IncreaseProgress(LoadingStates state) {
    // Counted before the log line is built, so the line includes this step: the first of 8 reads
    // 12.5% and 1/8.
    ++m_currentSteps;
    SetState(state);
    if (m_verboseLogs) {
        engine::Log::Info(
            "Completed State: " + std::string(LoadingStateName(state)) + " " + Number(Progress() * 100.0f) +
            "% Step:" + std::to_string(m_currentSteps) + "/" + std::to_string(m_loadingSteps) +
            " Elapsed Time: " + std::to_string(static_cast<long long>(ElapsedMilliseconds())) + "ms");
    }
    // Warned about even without verbose logs. The count is not clamped, so 9 steps of 8 make
    // Progress() return 1.125.
    if (m_currentSteps > m_loadingSteps) {
        engine::Log::Warning("[WARNING] Current steps major than max steps: " +
                             std::to_string(m_currentSteps) + ">" + std::to_string(m_loadingSteps));
    }
}

void LoadingProgress::SetState(LoadingStates state) {
    currentState_ = state;
    history_.push_back(state);
}

bool LoadingProgress::Close(const std::string& token) {
    if (token != m_token) {
        engine::Log::Error("[ERROR] Can't finish the loading progress because the token doesn't match.");
        return false;
    }
    closed_ = true;
    return true;
}

double LoadingProgress::ElapsedMilliseconds() const {
    return (engine::Time::realtimeSinceStartup() - startedAt_) * 1000.0;
}

void LoadingProgress::ReportStepFailure(std::string reason) {
    // An empty reason is replaced because TakeStepFailure returns empty to mean no failure. A
    // second report before the slot is taken overwrites the first.
    stepFailure_ = reason.empty() ? std::string("failed") : std::move(reason);
}

std::string LoadingProgress::TakeStepFailure() {
    // Reads and clears in one move, so a failure is not reported again for a later step.
    return std::exchange(stepFailure_, {});
}

}  // namespace game
