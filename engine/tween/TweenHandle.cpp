/*
 * Refers to a tween by slot and serial number and looks it up in the current engine's TweenSystem
 * on each call, so no pointer is stored that could dangle. Operations forward to the tween when
 * the lookup finds it.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/scene/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

TweenHandle::TweenHandle(const Tween& tween) {
    // A killed tween leaves serial_ at 0, so the handle is inactive from the start.
    if (tween.killed_) return;
    slot_ = tween.slot_;
    serial_ = tween.serial_;
}

Tween* TweenHandle::get() const {
    // HasCurrent is tested before Current is used, so a handle may outlive the engine and simply
    // read as inactive.
    if (serial_ == 0 || !Engine::HasCurrent()) return nullptr;
    const TweenSystem* system = Engine::Current().FindSystem<TweenSystem>();
    return system != nullptr ? system->Find(slot_, serial_) : nullptr;
}

bool TweenHandle::IsPlaying() const {
    const Tween* tween = get();
    return tween != nullptr && tween->IsPlaying();
}

void TweenHandle::Kill(bool complete) {
    if (Tween* tween = get()) tween->Kill(complete);
}

void TweenHandle::Complete() {
    if (Tween* tween = get()) tween->Complete();
}

void TweenHandle::Restart(bool includeDelay) {
    if (Tween* tween = get()) tween->Restart(includeDelay);
}

void TweenHandle::Pause() {
    if (Tween* tween = get()) tween->Pause();
}

void TweenHandle::Play() {
    if (Tween* tween = get()) tween->Play();
}

void TweenHandle::Goto(float seconds, bool andPlay) {
    if (Tween* tween = get()) tween->Goto(seconds, andPlay);
}

float TweenHandle::Elapsed(bool includeLoops) const {
    const Tween* tween = get();
    return tween != nullptr ? tween->Elapsed(includeLoops) : 0.0f;
}

float TweenHandle::Duration(bool includeLoops) const {
    const Tween* tween = get();
    return tween != nullptr ? tween->Duration(includeLoops) : 0.0f;
}

}  // namespace engine
