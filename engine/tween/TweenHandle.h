// A weak reference to a tween, safe to keep in a field: it reads as inactive once the tween has
// been killed (by request, by auto-kill after completing, or because its target went), and every
// operation on an inactive handle does nothing.
#pragma once

#include <cstdint>

namespace engine {

class Tween;

class TweenHandle {
  public:
    TweenHandle() = default;
    // Implicit, so `TweenHandle h = Tweens::To(...).SetEase(...);` keeps the new tween.
    TweenHandle(const Tween& tween);

    // The tween, or null when it is no longer active.
    Tween* get() const;
    bool IsActive() const { return get() != nullptr; }
    // Active, not paused and not complete.
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

    void Kill(bool complete = false);
    void Complete();
    void Restart(bool includeDelay = true);
    void Pause();
    void Play();
    void Goto(float seconds, bool andPlay = false);
    // 0 when inactive.
    float Elapsed(bool includeLoops = true) const;
    float Duration(bool includeLoops = true) const;

    // Forgets the tween (without killing it).
    void Reset() { *this = TweenHandle(); }

    friend bool operator==(const TweenHandle& a, const TweenHandle& b) {
        return a.serial_ == b.serial_ && a.slot_ == b.slot_;
    }

  private:
    uint32_t slot_ = 0;
    uint64_t serial_ = 0;  // 0: none
};

}  // namespace engine
