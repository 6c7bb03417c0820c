/*
 * Forwards each call to the TweenSystem of the current engine. Calls that make a tween or change a
 * setting go through System, which needs an engine; queries and kills go through ExistingSystem
 * and answer 0 or a default when there is no system. New tweens are built here, handed to Add,
 * which owns them and sets the default ease, and only then given settings of their own.
 */
#include "engine/tween/Tweens.h"

#include <cassert>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/tween/PunchTween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/ValueTween.h"

namespace engine {

namespace {

// Precondition: an engine is current. The assert is gone in builds with NDEBUG, so callers must
// see to it themselves.
TweenSystem& System() {
    assert(Engine::HasCurrent() && "tweens need a running engine");
    return Engine::Current().GetSystem<TweenSystem>();
}

// For queries and kills, which have nothing to do without an engine or before the first tween.
TweenSystem* ExistingSystem() {
    return Engine::HasCurrent() ? Engine::Current().FindSystem<TweenSystem>() : nullptr;
}

// An empty setter is reported but not refused: ValueTween::Apply skips it, so the tween still runs
// its time and the caller still gets a Tween to chain on.
template <class T>
std::function<void(T)> CheckedSetter(std::function<void(T)> setter, const char* caller) {
    if (setter) return setter;
    Log::Error(std::string("[ERROR] ") + caller + ": no setter; the tween will change nothing");
    return {};
}

}  // namespace

template <Tweenable T>
Tween& Tweens::To(Getter<T> getter, Setter<T> setter, T endValue, float duration) {
    // The getter is only stored here; ValueTween::Startup calls it.
    return System().Add(std::make_unique<ValueTween<T>>(
        std::move(getter), CheckedSetter<T>(std::move(setter), "Tweens.To"), endValue, duration));
}

template <Tweenable T>
Tween& Tweens::FromTo(Setter<T> setter, T startValue, T endValue, float duration) {
    Tween& tween = System().Add(std::make_unique<ValueTween<T>>(
        nullptr, CheckedSetter<T>(std::move(setter), "Tweens.FromTo"), endValue, duration));
    // There is no getter, so the start has to come from here; without it Startup would begin at
    // zero.
    tween.From(startValue);
    return tween;
}

// The template bodies live in this file, so other files can link only to the types listed here. A
// new type needs a line in both lists, a place in Tweenable and an instantiation of ValueTween.
template Tween& Tweens::To<float>(Getter<float>, Setter<float>, float, float);
template Tween& Tweens::To<Vector2>(Getter<Vector2>, Setter<Vector2>, Vector2, float);
template Tween& Tweens::To<Vector3>(Getter<Vector3>, Setter<Vector3>, Vector3, float);
template Tween& Tweens::To<Color>(Getter<Color>, Setter<Color>, Color, float);
template Tween& Tweens::To<Quaternion>(Getter<Quaternion>, Setter<Quaternion>, Quaternion, float);
template Tween& Tweens::FromTo<float>(Setter<float>, float, float, float);
template Tween& Tweens::FromTo<Vector2>(Setter<Vector2>, Vector2, Vector2, float);
template Tween& Tweens::FromTo<Vector3>(Setter<Vector3>, Vector3, Vector3, float);
template Tween& Tweens::FromTo<Color>(Setter<Color>, Color, Color, float);
template Tween& Tweens::FromTo<Quaternion>(Setter<Quaternion>, Quaternion, Quaternion, float);

Tween& Tweens::Punch(Getter<Vector3> getter, Setter<Vector3> setter, Vector3 punch, float duration,
                     int vibrato, float elasticity) {
    Tween& tween = System().Add(std::make_unique<PunchTween>(
        std::move(getter), CheckedSetter<Vector3>(std::move(setter), "Tweens.Punch"), punch, duration,
        vibrato, elasticity));
    // The oscillation has its own shape; a default ease on top would bend its timing.
    tween.SetEase(Ease::Linear);
    return tween;
}

Tween& Tweens::DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale) {
    // A tween with no value: its length is the wait, its completion the call.
    Tween& tween = System().Add(std::make_unique<Tween>(seconds));
    // Set after Add, which would otherwise overwrite the ease with the default one.
    tween.SetUpdate(ignoreTimeScale).SetEase(Ease::Linear).OnComplete(std::move(callback));
    return tween;
}

int Tweens::Kill(const Tracked* target, bool complete) {
    TweenSystem* system = ExistingSystem();
    return system != nullptr ? system->Kill(target, complete) : 0;
}

int Tweens::Complete(const Tracked* target) {
    TweenSystem* system = ExistingSystem();
    return system != nullptr ? system->Complete(target) : 0;
}

int Tweens::TweensOf(const Tracked* target) {
    const TweenSystem* system = ExistingSystem();
    return system != nullptr ? system->Count(target) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenSystem* system = ExistingSystem();
    return system != nullptr ? system->KillAll(complete) : 0;
}

int Tweens::activeCount() {
    const TweenSystem* system = ExistingSystem();
    return system != nullptr ? system->activeCount() : 0;
}

Ease Tweens::defaultEase() {
    const TweenSystem* system = ExistingSystem();
    // Must match the initial defaultEase_ of TweenSystem, so the answer is the same before and
    // after the system is made.
    return system != nullptr ? system->defaultEase() : Ease::OutQuad;
}

void Tweens::SetDefaultEase(Ease ease) {
    // Makes the system if needed, so the setting has somewhere to live. Tweens already added keep
    // their ease.
    System().SetDefaultEase(ease);
}

}  // namespace engine
