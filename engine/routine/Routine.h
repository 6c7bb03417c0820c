// Time-sliced routines: C++20 coroutines that a component starts and the engine resumes once per
// frame, once per physics step, after a wait in scaled or real time, or at the end of the frame.
//
//     engine::Routine Blink() {
//         for (;;) {
//             co_await engine::WaitForSeconds{0.5f};   // scaled time
//             co_await engine::NextFrame{};
//             co_await engine::WaitUntil{[this] { return ready; }};
//             co_await OtherRoutine();                 // start it and wait for its end
//         }
//     }
//
// A routine's body runs up to its first wait inside StartCoroutine. Waits resume in later
// frames: a routine that waits for a frame, for time or for a condition in frame N is looked at
// from frame N + 1 on, after the frame's updates.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

struct RoutineState;
class RoutineScheduler;

// Waits a routine can co_await.
struct NextFrame {};
// Seconds of scaled game time; never ends while the time scale is 0.
struct WaitForSeconds {
    float seconds;
};
// Seconds of the real-time clock, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
};
// The next physics step, after its fixed updates and before the physics step itself.
struct WaitForFixedUpdate {};
// The end of this frame, after rendering.
struct WaitForEndOfFrame {};
// Each frame until the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
};
// Each frame while the condition holds.
struct WaitWhile {
    std::function<bool()> condition;
};
// Any object with `bool keepWaiting()` can be awaited: the routine waits while it returns true
// (checked once per frame, like WaitWhile). The object is moved into the wait; an object shared
// with others is awaited through its std::shared_ptr.
template <class T>
concept CustomWait = requires(T& t) {
    { t.keepWaiting() } -> std::convertible_to<bool>;
};

// A started routine, as StartCoroutine returns it. Empty once the routine is gone; can be
// co_awaited by another routine to wait for this one's end.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    // True when the routine has ended or was stopped (or the handle is empty).
    bool isDone() const;
    const std::weak_ptr<RoutineState>& state() const { return state_; }

  private:
    std::weak_ptr<RoutineState> state_;
};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // The awaiter every wait turns into; ready when the wait is already over.
    struct Suspend {
        bool ready = false;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;  // set when the routine is started

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        Suspend await_transform(NextFrame);
        Suspend await_transform(WaitForSeconds wait);
        Suspend await_transform(WaitForSecondsRealtime wait);
        Suspend await_transform(WaitForFixedUpdate);
        Suspend await_transform(WaitForEndOfFrame);
        Suspend await_transform(WaitUntil wait);
        Suspend await_transform(WaitWhile wait);
        Suspend await_transform(RoutineHandle other);
        // Starts a nested routine on the same owner and waits for its end.
        Suspend await_transform(Routine nested);
        template <CustomWait T>
        Suspend await_transform(T wait) {
            return await_transform(std::make_shared<T>(std::move(wait)));
        }
        // A shared wait object (a scene load, say) is kept alive by the wait.
        template <CustomWait T>
        Suspend await_transform(std::shared_ptr<T> wait) {
            return await_transform(WaitWhile{[wait] { return static_cast<bool>(wait->keepWaiting()); }});
        }
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started is freed with its object.
    ~Routine();

    // Hands the coroutine over to a scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

}  // namespace engine
