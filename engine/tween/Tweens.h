// The tweening library's front door: makes tweens of any value through a getter and a setter,
// punches and delayed calls, and finds, completes and kills the tweens of an object. Shortcuts
// for transforms are in TransformTweens.h; other modules add theirs on top of To and SetTarget.
//
// Every function works on the current engine's TweenSystem (made on first use). The returned
// Tween& is for chaining settings in the same statement; keep a TweenHandle to refer to the tween
// later.
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

template <class T>
concept Tweenable = std::same_as<T, float> || std::same_as<T, Vector2> || std::same_as<T, Vector3> ||
    std::same_as<T, Color> || std::same_as<T, Quaternion>;

class Tweens {
  public:
    template <class T>
    using Getter = std::type_identity_t<std::function<T()>>;
    template <class T>
    using Setter = std::type_identity_t<std::function<void(T)>>;

    // From the value `getter` gives when the tween starts (after its delay) to `endValue`, over
    // `duration` seconds (or at that speed, with SetSpeedBased). Rotations take the shortest arc.
    template <Tweenable T>
    static Tween& To(Getter<T> getter, Setter<T> setter, T endValue, float duration);
    // From `startValue` to `endValue`; nothing is read. With SetRelative the end is an offset
    // from `startValue`.
    template <Tweenable T>
    static Tween& FromTo(Setter<T> setter, T startValue, T endValue, float duration);

    // A decaying oscillation around the value `getter` gives at the start, ending on it (the
    // formula is in PunchTween.h). `vibrato`: oscillations over the duration, >= 1; `elasticity`:
    // how far the backward swings go compared with the forward ones, in [0, 1]. Eased linearly
    // unless set otherwise.
    static Tween& Punch(Getter<Vector3> getter, Setter<Vector3> setter, Vector3 punch, float duration,
                        int vibrato = 10, float elasticity = 1);

    // Calls `callback` after `seconds`, of real time by default or of scaled game time. Kill the
    // returned tween (or its handle) to cancel the call.
    static Tween& DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale = true);

    // Kills the tweens of `target`; with `complete` each first jumps to its end and runs
    // OnComplete. Returns how many were killed.
    static int Kill(const Tracked* target, bool complete = false);
    // Completes the tweens of `target` that have an end; returns how many.
    static int Complete(const Tracked* target);
    // True while `target` has a tween that is alive and not complete.
    static bool IsTweening(const Tracked* target) { return TweensOf(target) > 0; }
    // The number of such tweens.
    static int TweensOf(const Tracked* target);
    // Kills every tween; returns how many.
    static int KillAll(bool complete = false);
    // Tweens alive in the current engine.
    static int activeCount();

    // The easing of new tweens (out-quad unless changed); a setting of the current engine.
    static Ease defaultEase();
    static void SetDefaultEase(Ease ease);
};

}  // namespace engine
