/*
 * Keeps started coroutines in one list and resumes those whose wait is over at three points of the
 * frame. Start and ResumeReady both go through Resume, which runs a body to its next wait and
 * hands an ended or stopped routine to Finish. Finish frees the coroutine frame at once but leaves
 * the entry in the list, marked done, until the outermost pass erases it, so indices stay valid
 * while bodies start or stop routines.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

RoutineHandle RoutineScheduler::Start(const void* owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    // A Routine that was moved from or already released holds no coroutine and yields an empty
    // handle.
    if (!state->handle) return {};
    state->scheduler = this;
    state->owner = owner;
    state->handle.promise().state = state.get();
    // Listed and counted before the first run, so StopAll already finds the routine if its own
    // body calls it.
    routines_.push_back(state);
    ++liveByOwner_[owner];
    RoutineHandle handle{state};
    Resume(*state);
    return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto state = handle.state().lock()) {
        if (state->scheduler != this || state->done) return;
        if (state->running) {
            // A coroutine may be destroyed only while suspended, so Resume finishes this one when
            // control comes back from the body.
            state->stopRequested = true;
        } else {
            Finish(*state);
        }
    }
}

void RoutineScheduler::StopAll(const void* owner) {
    const auto live = liveByOwner_.find(owner);
    if (live == liveByOwner_.end()) return;
    // Stopping a routine runs its locals' destructors, which may start or stop others: work on a
    // copy of the owner's own routines.
    std::vector<std::shared_ptr<RoutineState>> owned;
    owned.reserve(static_cast<size_t>(live->second));
    for (const auto& state : routines_) {
        if (state->owner == owner && !state->done) owned.push_back(state);
    }
    for (const auto& state : owned)
        Stop(RoutineHandle{state});
}

void RoutineScheduler::StopEverything() {
    if (liveByOwner_.empty()) return;
    const auto snapshot = routines_;
    for (const auto& state : snapshot) {
        if (!state->done) Stop(RoutineHandle{state});
    }
}

void RoutineScheduler::Resume(RoutineState& state) {
    // The old wait is cleared before resuming because the body records its next wait during
    // resume(); clearing afterwards would wipe that.
    state.wait = RoutineWait::None;
    state.keepWaiting = nullptr;
    state.awaited.reset();
    state.running = true;
    state.handle.resume();
    state.running = false;
    // done() can still be asked here because final_suspend keeps the finished frame alive until
    // Finish destroys it.
    if (state.handle.done() || state.stopRequested) Finish(state);
}

void RoutineScheduler::Finish(RoutineState& state) {
    if (!state.done) {
        state.done = true;
        const auto live = liveByOwner_.find(state.owner);
        // Dropping the entry at zero lets StopAll return early for an owner with nothing left to
        // stop.
        if (live != liveByOwner_.end() && --live->second == 0) liveByOwner_.erase(live);
    }
    if (state.handle) {
        // Clear first: the frame's destructors may look the routine up.
        auto handle = std::exchange(state.handle, {});
        state.done = true;
        handle.destroy();
    }
    state.done = true;
    state.wait = RoutineWait::None;
    state.keepWaiting = nullptr;
}

bool RoutineScheduler::IsReady(const RoutineState& state, RoutineWait pass) const {
    // A body still on the call stack must not be resumed again, since resuming a coroutine that is
    // not suspended is undefined.
    if (state.done || state.running) return false;
    switch (pass) {
        case RoutineWait::FixedStep:
            return state.wait == RoutineWait::FixedStep && fixedSteps_ > state.sinceFixedStep;
        case RoutineWait::EndOfFrame:
            // Needs no frame check: a routine that waits for the end of frame again during this
            // pass has already been passed by the loop, so it resumes at the next pass.
            return state.wait == RoutineWait::EndOfFrame;
        default:
            break;
    }
    if (Time::frameCount() <= state.sinceFrame) return false;
    switch (state.wait) {
        case RoutineWait::Frame:
            return true;
        case RoutineWait::ScaledTime:
            return Time::time() >= state.until;
        case RoutineWait::RealTime:
            return Time::realtimeSinceStartup() >= state.until;
        case RoutineWait::Condition:
            return !state.keepWaiting || !state.keepWaiting();
        case RoutineWait::Routine: {
            const auto awaited = state.awaited.lock();
            return !awaited || awaited->done;
        }
        default:
            return false;
    }
}

void RoutineScheduler::ResumeReady(RoutineWait pass) {
    ++passDepth_;
    // Routines started during the pass are appended; they have already run to their first wait.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        // Holds its own reference, because the resumed body may start routines and make routines_
        // reallocate.
        const std::shared_ptr<RoutineState> state = routines_[i];
        if (IsReady(*state, pass)) Resume(*state);
    }
    if (--passDepth_ == 0) {
        std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
    }
}

void RoutineScheduler::ResumeFixedStep() {
    // Counted before the pass, so a wait begun at count 7 is ready when the count reaches 8, while
    // one begun during that pass records 8 and waits for 9.
    ++fixedSteps_;
    ResumeReady(RoutineWait::FixedStep);
}

void RoutineScheduler::ResumeFrame() {
    ResumeReady(RoutineWait::Frame);
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumeReady(RoutineWait::EndOfFrame);
}

// Skips entries that are done but not yet erased.
size_t RoutineScheduler::runningCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->done; }));
}

}  // namespace engine
