// One running animation of a value: its timing (duration or speed, delay, loops, time scale), its
// easing, the object it belongs to, and its callbacks. Tweens are made by the `Tweens` functions
// and owned by the `TweenSystem`; callers keep a `TweenHandle`, never the `Tween&` that the
// functions return for chaining settings.
//
// Timeline of a tween: it waits `delay` seconds, then starts (its start value is read and OnStart
// runs), plays its loops, and completes (OnComplete runs); a completed tween is killed at once
// unless auto-kill is off. A killed tween never runs again and its handles read as inactive; a
// tween whose target is destroyed is killed silently, without touching the target.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenSystem;

enum class LoopType {
    Restart,      // each loop replays from the start value
    Yoyo,         // every other loop plays backwards
    Incremental,  // each loop continues from where the last one ended
};

// The values a tween can animate, for settings that take one (From).
using TweenValue = std::variant<float, Vector2, Vector3, Color, Quaternion>;

class Tween {
  public:
    // Made by the Tweens functions; a tween that no TweenSystem owns never moves. A plain Tween
    // animates no value: it is a timer of `durationSeconds` (the delayed calls).
    Tween() = default;
    explicit Tween(float durationSeconds) { SetDurationArgument(durationSeconds); }
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- Settings, chained. Those read at the start (relative, speed-based) have no effect once
    // the tween has started.

    // Standard easing; the library's default (Tweens::defaultEase(), out-quad) until set.
    Tween& SetEase(Ease ease);
    // Back eases: overshoot; elastic eases: amplitude and period (see Evaluate in Ease.h).
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0);
    // A custom easing: the curve's first to last key span the tween's time, its values are the
    // progress (0 = start value, 1 = end value). The curve is copied.
    Tween& SetEase(const AnimationCurve& curve);
    // Seconds to wait before starting, >= 0; also waited again by Restart(true).
    Tween& SetDelay(float seconds);
    // `count` plays of the tween; -1 (or any negative count) plays forever, 0 counts as 1.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value read when the tween starts.
    Tween& SetRelative(bool relative = true);
    // The duration given at creation is a speed in value units per second (degrees per second for
    // rotations); the duration becomes distance / speed when the tween starts.
    Tween& SetSpeedBased(bool speedBased = true);
    // true: advances in real time, ignoring the time scale; false (default): scaled game time.
    Tween& SetUpdate(bool ignoreTimeScale);
    // The object the tween animates: Tweens::Kill(target) finds it, and the tween dies silently
    // when the target is destroyed. Any Tracked object will do; null clears it.
    Tween& SetTarget(const Tracked* target);
    // false keeps a completed tween alive (paused at its end) so it can be restarted.
    Tween& SetAutoKill(bool autoKill);
    // Start from `value` instead of the value read at the start. The value must have the tween's
    // type; a mismatch is logged and ignored.
    Tween& From(const TweenValue& value);

    // Called once, when the tween starts after its delay (the start value has been read).
    Tween& OnStart(std::function<void()> callback);
    // After each change of the value.
    Tween& OnUpdate(std::function<void()> callback);
    // At the end of each loop, the last one included.
    Tween& OnStepComplete(std::function<void()> callback);
    // When the last loop ends (or Complete is called); never for a tween that is killed without
    // completion or whose target is gone.
    Tween& OnComplete(std::function<void()> callback);
    // When the tween is killed, by request or by auto-kill; not when its target is destroyed.
    Tween& OnKill(std::function<void()> callback);

    // ---- Control. Every operation is safe from inside the tween's own callbacks.

    // Stops the tween for good. With `complete`, it first jumps to its end value and OnComplete
    // runs (tweens that loop forever have no end and are just killed).
    void Kill(bool complete = false);
    // Jumps to the end value of the last loop and completes. No effect on tweens that loop forever.
    void Complete();
    // Back to the start value and playing again from the first loop; the start value read at the
    // first start is kept. With `includeDelay` the delay is waited again.
    void Restart(bool includeDelay = true);
    Tween& Pause();
    Tween& Play();
    // Jumps to `seconds` of the tween's time (loops included, delay excluded), starting it first
    // if needed; at or past the end it completes. Pauses the tween unless `andPlay`.
    void Goto(float seconds, bool andPlay = false);

    // ---- State.

    bool IsActive() const { return !killed_; }
    // Active, not paused and not complete (a tween waiting for its delay is playing).
    bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
    bool IsComplete() const { return complete_; }
    bool IsStarted() const { return started_; }
    // Seconds played, delay excluded; with `includeLoops`, the finished loops count too.
    float Elapsed(bool includeLoops = true) const;
    // Seconds of one loop, or of all loops (infinity for endless loops). A speed-based tween's
    // duration is known only once it has started (0 before).
    float Duration(bool includeLoops = true) const;
    float delay() const { return delay_; }
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    int CompletedLoops() const { return completedLoops_; }
    bool isRelative() const { return relative_; }
    bool isSpeedBased() const { return speedBased_; }
    bool ignoresTimeScale() const { return ignoreTimeScale_; }
    Ease ease() const { return ease_; }
    // The target, or null when there is none or it has been destroyed.
    const Tracked* target() const;
    // True when the tween belongs to `target` (the same living object).
    bool HasTarget(const Tracked* target) const;

  protected:
    // Reads the start value (and works out the end value); called once, when the tween starts.
    virtual void Startup() {}
    // The distance the tween covers, for speed-based tweens; none when speed means nothing.
    virtual std::optional<float> Distance() const { return std::nullopt; }
    // Writes the value at `progress` (eased; 0 = start, 1 = end, may overshoot) of loop `loop`
    // (always 0 unless the loops are incremental).
    virtual void Apply(float progress, int loop) {
        (void)progress;
        (void)loop;
    }
    virtual bool AcceptFrom(const TweenValue& value) {
        (void)value;
        return false;
    }

    // For the tween kinds: the duration argument given at creation (seconds, or a speed).
    void SetDurationArgument(float durationOrSpeed);

  private:
    friend class TweenSystem;
    friend class TweenHandle;

    bool TargetGone() const { return targetAnchor_ != nullptr && !targetAnchor_->alive; }
    // Advances by `dt` seconds of the tween's kind of time (the TweenSystem's frame pass).
    void Advance(float dt);
    void Begin();
    void MoveForward(float position);
    void Finish();
    void ApplyAt(float position, int loop);
    void Die(bool notify);

    TweenSystem* system_ = nullptr;
    uint32_t index_ = 0;  // in the system's list
    uint32_t slot_ = 0;
    uint64_t serial_ = 0;

    const Tracked* target_ = nullptr;
    std::shared_ptr<LifetimeAnchor> targetAnchor_;

    // Timing: `position_` is the time inside the current loop, `completedLoops_` the loops done.
    float durationArgument_ = 0;
    float duration_ = 0;
    float delay_ = 0;
    float delayElapsed_ = 0;
    float position_ = 0;
    int loops_ = 1;
    int completedLoops_ = 0;
    LoopType loopType_ = LoopType::Restart;

    Ease ease_ = Ease::OutQuad;
    float easeOvershootOrAmplitude_ = ease::kElasticAmplitude;
    float easePeriod_ = 0;
    std::unique_ptr<AnimationCurve> easeCurve_;

    bool relative_ = false;
    bool speedBased_ = false;
    bool ignoreTimeScale_ = false;
    bool autoKill_ = true;
    bool playing_ = true;
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
    // Bumped by every jump (kill, completion, restart, goto), so a step can tell that a callback
    // took the tween somewhere else and must not carry on with stale state.
    uint32_t version_ = 0;

    std::function<void()> onStart_;
    std::function<void()> onUpdate_;
    std::function<void()> onStepComplete_;
    std::function<void()> onComplete_;
    std::function<void()> onKill_;
};

}  // namespace engine
