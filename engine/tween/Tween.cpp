/*
 * Drives a tween through its delay, start, loops, completion and death. Advance runs Begin once
 * and then MoveForward, which carries time across loop ends and hands over to Finish at the last
 * one. Steps and jumps alike write the value through ApplyAt, which turns a position and a loop
 * index into eased progress for the virtual Apply. Callbacks may jump or kill the tween halfway,
 * so code with more to do after one compares version_ with the value it noted before and stops if
 * it differs.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

namespace {
bool IsBack(Ease ease) {
    return ease == Ease::InBack || ease == Ease::OutBack || ease == Ease::InOutBack;
}
}  // namespace

// ---- Settings

Tween& Tween::SetEase(Ease ease) {
    // Back eases read this parameter as overshoot and elastic ones as amplitude, so the default
    // depends on the ease.
    return SetEase(ease, IsBack(ease) ? ease::kBackOvershoot : ease::kElasticAmplitude, 0.0f);
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    ease_ = ease;
    easeOvershootOrAmplitude_ = overshootOrAmplitude;
    easePeriod_ = period;
    // ApplyAt prefers a curve whenever there is one, so it must go for the standard ease to take
    // effect.
    easeCurve_.reset();
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    easeCurve_ = std::make_unique<AnimationCurve>(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = seconds > 0 ? seconds : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    loops_ = count < 0 ? -1 : (count == 0 ? 1 : count);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (!started_) relative_ = relative;
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
    if (!started_) {
        speedBased_ = speedBased;
        // The real duration needs the distance, which Begin works out; until then it reads as 0.
        duration_ = speedBased ? 0.0f : durationArgument_;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetTarget(const Tracked* target) {
    target_ = target;
    // Sharing the anchor lets TargetGone read `alive` after the target itself has been destroyed.
    targetAnchor_ = target != nullptr ? target->lifetimeAnchor() : nullptr;
    if (system_ != nullptr && !killed_) system_->TargetChanged(*this);
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}

Tween& Tween::From(const TweenValue& value) {
    if (!AcceptFrom(value))
        Log::Warning("[WARNING] Tween.From: the value's type is not the tween's; ignored");
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    onStart_ = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
    onStepComplete_ = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    onKill_ = std::move(callback);
    return *this;
}

void Tween::SetDurationArgument(float durationOrSpeed) {
    durationArgument_ = durationOrSpeed > 0 ? durationOrSpeed : 0.0f;
    if (!speedBased_) duration_ = durationArgument_;
}

// ---- State

float Tween::Elapsed(bool includeLoops) const {
    // Finish leaves both counters at their ends, so the sum below would count a loop too many: 3
    // loops of 2 s would give 3 * 2 + 2 = 8 instead of 6.
    if (complete_) return Duration(includeLoops);
    return position_ + (includeLoops ? static_cast<float>(completedLoops_) * duration_ : 0.0f);
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return duration_ * static_cast<float>(loops_);
}

const Tracked* Tween::target() const {
    return TargetGone() ? nullptr : target_;
}

bool Tween::HasTarget(const Tracked* target) const {
    // The anchor tells a living target from a new object that reuses a dead one's address.
    return target != nullptr && target_ == target && targetAnchor_ == target->lifetimeAnchor() &&
           targetAnchor_->alive;
}

// ---- Control

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_) {
        Complete();
        // Auto-kill, or a callback, has already killed it. Otherwise, as for endless loops where
        // Complete does nothing, Die follows.
        if (killed_) return;
    }
    Die(true);
}

void Tween::Die(bool notify) {
    // Set before OnKill runs, so a Kill from that callback returns at once. Release must leave
    // this object alive, since onKill_ is read after it.
    killed_ = true;
    ++version_;
    if (system_ != nullptr) system_->Release(*this);
    if (notify && onKill_) onKill_();
}

void Tween::Complete() {
    if (killed_ || complete_ || loops_ < 0) return;
    if (TargetGone()) {
        Die(false);
        return;
    }
    if (!started_) {
        // Completing skips whatever is left of the delay.
        delayElapsed_ = delay_;
        const uint32_t version = ++version_;
        Begin();
        if (version != version_ || killed_) return;
    }
    Finish();
}

void Tween::Restart(bool includeDelay) {
    if (killed_) return;
    if (TargetGone()) {
        Die(false);
        return;
    }
    ++version_;
    complete_ = false;
    playing_ = true;
    completedLoops_ = 0;
    position_ = 0;
    delayElapsed_ = includeDelay ? 0.0f : delay_;
    // Begin does not run again, so the start value is kept. The value goes back at once, even if a
    // delay is then waited.
    if (started_) ApplyAt(0, 0);
}

Tween& Tween::Pause() {
    playing_ = false;
    return *this;
}

Tween& Tween::Play() {
    // A completed tween still reads as not playing; only Restart or Goto clears complete_.
    if (!killed_) playing_ = true;
    return *this;
}

void Tween::Goto(float seconds, bool andPlay) {
    if (killed_) return;
    if (TargetGone()) {
        Die(false);
        return;
    }
    uint32_t version = ++version_;
    if (!started_) {
        delayElapsed_ = delay_;
        Begin();
        if (version != version_ || killed_) return;
    }
    playing_ = andPlay;
    const float time = seconds > 0 ? seconds : 0.0f;
    if (loops_ >= 0 && time >= Duration(true)) {
        // Already complete: the end value is written again, but the completion callbacks do not
        // repeat.
        if (complete_) {
            ApplyAt(duration_, loops_ - 1);
            return;
        }
        Finish();
        return;
    }
    complete_ = false;
    if (duration_ > 0) {
        // With 2 s loops, 5 s gives 2 finished loops and position 1. OnStepComplete does not run
        // for the loops jumped over.
        completedLoops_ = static_cast<int>(std::floor(time / duration_));
        position_ = time - static_cast<float>(completedLoops_) * duration_;
    } else {
        completedLoops_ = 0;
        position_ = 0;
    }
    version = version_;
    ApplyAt(position_, completedLoops_);
    if (onUpdate_ && version == version_) onUpdate_();
}

// ---- Stepping

void Tween::Advance(float dt) {
    // Neither playing_ nor complete_ is tested on entry, so the caller must step only tweens that
    // should move.
    if (TargetGone()) {
        Die(false);
        return;
    }
    if (delayElapsed_ < delay_) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_) return;
        // The part of the frame past the delay already counts as playing time.
        dt = delayElapsed_ - delay_;
        delayElapsed_ = delay_;
    }
    if (!started_) {
        const uint32_t version = version_;
        Begin();
        // Pause does not bump version_, so a pause from OnStart needs its own test.
        if (version != version_ || killed_ || !playing_) return;
    }
    MoveForward(position_ + dt);
}

void Tween::Begin() {
    // Set first, so a jump from OnStart does not start the tween again.
    started_ = true;
    Startup();
    if (speedBased_) {
        // Asked for after Startup, which sets the values it depends on. A distance of 10 at speed
        // 4 lasts 2.5 s; without a distance the argument counts as seconds.
        const std::optional<float> distance = Distance();
        if (distance) {
            duration_ = durationArgument_ > 0 ? *distance / durationArgument_ : 0.0f;
        } else {
            duration_ = durationArgument_;
        }
    }
    if (onStart_) onStart_();
}

void Tween::MoveForward(float position) {
    const uint32_t version = version_;
    position_ = position;
    // One long step can cross several loops: with 0.5 s loops, position 1.25 ends two and leaves
    // 0.25.
    while (position_ >= duration_) {
        // A finite tween of no length plays all its loops at once; an endless one, one per frame.
        if ((loops_ >= 0 && completedLoops_ + 1 >= loops_) || (loops_ >= 0 && duration_ <= 0)) {
            Finish();
            return;
        }
        position_ -= duration_;
        ++completedLoops_;
        if (onStepComplete_) {
            onStepComplete_();
            if (version != version_ || killed_) return;
        }
        if (duration_ <= 0) break;
    }
    ApplyAt(position_, completedLoops_);
    if (onUpdate_) onUpdate_();
}

void Tween::Finish() {
    // Callers make sure the loops are finite. The end state is set before the callbacks, so they
    // see a completed tween, and a Restart from one of them skips the rest, auto-kill included.
    const uint32_t version = ++version_;
    complete_ = true;
    completedLoops_ = loops_;
    position_ = duration_;
    // Loop indices start at 0, so the last is loops_ - 1; a Yoyo tween of 2 loops thus ends on its
    // start value.
    ApplyAt(duration_, loops_ - 1);
    if (onUpdate_) {
        onUpdate_();
        if (version != version_ || killed_) return;
    }
    if (onStepComplete_) {
        onStepComplete_();
        if (version != version_ || killed_) return;
    }
    if (onComplete_) {
        onComplete_();
        if (version != version_ || killed_) return;
    }
    if (autoKill_) Die(true);
}

void Tween::ApplyAt(float position, int loop) {
    float fraction = duration_ > 0 ? position / duration_ : 1.0f;
    // Time is flipped before easing, so the way back retraces the same curve: position 0.5 of a 2
    // s loop gives 0.75 instead of 0.25.
    if (loopType_ == LoopType::Yoyo && (loop % 2) == 1) fraction = 1.0f - fraction;
    float progress;
    if (easeCurve_) {
        const float start = easeCurve_->startTime();
        progress = easeCurve_->Evaluate(start + (easeCurve_->endTime() - start) * fraction);
    } else {
        progress = Evaluate(ease_, fraction, easeOvershootOrAmplitude_, easePeriod_);
    }
    Apply(progress, loopType_ == LoopType::Incremental ? loop : 0);
}

}  // namespace engine
