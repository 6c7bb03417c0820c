/*
 * Turns each co_await into a record in the routine's RoutineState, which the scheduler reads later
 * to decide when to resume. The await_transform overloads store what their wait needs, such as a
 * deadline, a condition or another routine, and then Wait stamps the kind and the current frame
 * and step counts. The promise's state pointer must be set before the body first runs, because the
 * waits write through it.
 */
#include "engine/routine/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

namespace {
Routine::Suspend Wait(RoutineState* state, RoutineWait kind) {
    state->wait = kind;
    state->sinceFrame = Time::frameCount();
    state->sinceFixedStep = state->scheduler->fixedStepCount();
    return {};
}
}  // namespace

bool RoutineHandle::isDone() const {
    const auto s = state_.lock();
    return !s || s->done;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test, self-assignment would destroy the frame and then keep its dangling
    // handle.
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrows the exception in flight to reach its message. Because this handler returns
        // normally, the coroutine goes on to its final suspend and the scheduler sees it as ended.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("[ERROR] A routine ended with an exception: " + what);
}

Routine::Suspend Routine::promise_type::await_transform(NextFrame) {
    return Wait(state, RoutineWait::Frame);
}

Routine::Suspend Routine::promise_type::await_transform(WaitForSeconds wait) {
    // At time 10 a wait of 0.5 stores 10.5, and the first frame pass at or past that resumes the
    // routine.
    state->until = Time::time() + wait.seconds;
    return Wait(state, RoutineWait::ScaledTime);
}

Routine::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime wait) {
    state->until = Time::realtimeSinceStartup() + wait.seconds;
    return Wait(state, RoutineWait::RealTime);
}

Routine::Suspend Routine::promise_type::await_transform(WaitForFixedUpdate) {
    return Wait(state, RoutineWait::FixedStep);
}

Routine::Suspend Routine::promise_type::await_transform(WaitForEndOfFrame) {
    return Wait(state, RoutineWait::EndOfFrame);
}

Routine::Suspend Routine::promise_type::await_transform(WaitUntil wait) {
    // Inverted so that WaitUntil and WaitWhile share one test: the routine resumes once
    // keepWaiting returns false.
    state->keepWaiting = [condition = std::move(wait.condition)] { return !condition(); };
    return Wait(state, RoutineWait::Condition);
}

Routine::Suspend Routine::promise_type::await_transform(WaitWhile wait) {
    state->keepWaiting = std::move(wait.condition);
    return Wait(state, RoutineWait::Condition);
}

Routine::Suspend Routine::promise_type::await_transform(RoutineHandle other) {
    if (other.isDone()) return {.ready = true};
    state->awaited = other.state();
    return Wait(state, RoutineWait::Routine);
}

Routine::Suspend Routine::promise_type::await_transform(Routine nested) {
    // Start runs the nested body to its first wait right here. If it ends without waiting, its
    // handle is already done and the outer routine continues without suspending.
    return await_transform(state->scheduler->Start(state->owner, std::move(nested)));
}

}  // namespace engine
