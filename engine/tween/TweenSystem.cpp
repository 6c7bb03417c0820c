/*
 * Holds each tween in tweens_ with its target at the same index in targets_, and keeps a separate
 * slot table for handles. Add fills all three, Release empties a tween's slot and target entry,
 * and Sweep later closes the gaps. RunPhase advances the tweens between two sweeps, with
 * advancing_ holding off compaction while callbacks run. The per-target calls scan targets_ first
 * and touch a tween only on a match.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

namespace {
// Process-wide, so a handle kept past its engine can never match a tween of a later engine.
uint64_t nextSerial = 1;
}  // namespace

TweenSystem::TweenSystem() {
    // The baseline for the first real-time step. Made mid-frame with an unscaled delta of 0.02 s,
    // it is set 0.02 s back, so the first pass measures that time too.
    lastRealtime_ = Time::realtimeSinceStartup();
    // Made during a frame (by the first tween): that frame's real time already passed.
    if (Engine::HasCurrent() && Engine::Current().inFrame()) lastRealtime_ -= Time::unscaledDeltaTime();
}

TweenSystem::~TweenSystem() = default;

Tween& TweenSystem::Add(std::unique_ptr<Tween> tween) {
    Tween& added = *tween;
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    added.system_ = this;
    added.index_ = static_cast<uint32_t>(tweens_.size());
    added.slot_ = slot;
    // Serials start at 1, so the 0 of an empty Slot stands for no tween.
    added.serial_ = nextSerial++;
    // A reused slot gets a new serial, which makes older handles to the same slot fail in Find.
    slots_[slot] = Slot{&added, added.serial_};
    added.SetEase(defaultEase_);
    tweens_.push_back(std::move(tween));
    targets_.push_back(added.target_);
    return added;
}

Tween* TweenSystem::Find(uint32_t slot, uint64_t serial) const {
    if (serial == 0 || slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    return s.serial == serial ? s.tween : nullptr;
}

void TweenSystem::Release(Tween& tween) {
    Slot& s = slots_[tween.slot_];
    if (s.tween == &tween) {
        s = Slot{};
        freeSlots_.push_back(tween.slot_);
    }
    // Uses index_, so it must match the tween's current position. deadCount_ rises on each call,
    // so a tween may be released just once.
    targets_[tween.index_] = nullptr;
    ++deadCount_;
}

void TweenSystem::TargetChanged(const Tween& tween) {
    targets_[tween.index_] = tween.target_;
}

void TweenSystem::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    const float scaled = Time::deltaTime();
    const double now = Time::realtimeSinceStartup();
    // Subtracted as doubles and only then narrowed, which keeps small steps exact late in a long
    // run; a clock that steps back counts as zero.
    const float real = static_cast<float>(std::max(0.0, now - lastRealtime_));
    lastRealtime_ = now;

    Sweep();
    // Makes Sweep return at once, so indexes stay put while callbacks kill tweens.
    advancing_ = true;
    // Tweens added by callbacks during the pass land past `count` and wait for the next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // Looked up again each round, since an Add in a callback may reallocate the vector; the
        // tween itself does not move.
        Tween& tween = *tweens_[i];
        if (tween.killed_ || !tween.playing_ || tween.complete_) continue;
        tween.Advance(tween.ignoreTimeScale_ ? real : scaled);
    }
    advancing_ = false;
    Sweep();
}

void TweenSystem::Sweep() {
    if (deadCount_ == 0 || advancing_) return;
    // With A, B (dead) and C, A stays at 0, B goes to the graveyard and C moves from 2 to 1, its
    // index_ following.
    size_t kept = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i]->killed_) {
            graveyard_.push_back(std::move(tweens_[i]));
        } else {
            if (kept != i) {
                tweens_[kept] = std::move(tweens_[i]);
                targets_[kept] = targets_[i];
                tweens_[kept]->index_ = static_cast<uint32_t>(kept);
            }
            ++kept;
        }
    }
    tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(kept), tweens_.end());
    targets_.erase(targets_.begin() + static_cast<std::ptrdiff_t>(kept), targets_.end());
    deadCount_ = 0;
    // Freed outside the list: a callback's captures may do anything in their destructors.
    graveyard_.clear();
}

int TweenSystem::Count(const Tracked* target) const {
    if (target == nullptr) return 0;
    int count = 0;
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (targets_[i] != target) continue;
        // The pointer match only picks candidates; HasTarget on the tween has the last word.
        const Tween& tween = *tweens_[i];
        if (!tween.killed_ && !tween.complete_ && tween.HasTarget(target)) ++count;
    }
    return count;
}

int TweenSystem::Kill(const Tracked* target, bool complete) {
    if (target == nullptr) return 0;
    int killed = 0;
    // Indexing, not iterators: callbacks run by the kills may add tweens (which are spared).
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        if (targets_[i] != target) continue;
        Tween& tween = *tweens_[i];
        if (tween.killed_ || !tween.HasTarget(target)) continue;
        ++killed;
        tween.Kill(complete);
    }
    return killed;
}

int TweenSystem::Complete(const Tracked* target) {
    if (target == nullptr) return 0;
    int completed = 0;
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        if (targets_[i] != target) continue;
        Tween& tween = *tweens_[i];
        // Negative loops_ means the tween repeats without end, so there is no end to jump to and
        // it is not counted.
        if (tween.killed_ || tween.complete_ || tween.loops_ < 0 || !tween.HasTarget(target)) continue;
        ++completed;
        tween.Complete();
    }
    return completed;
}

int TweenSystem::KillAll(bool complete) {
    int killed = 0;
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& tween = *tweens_[i];
        if (tween.killed_) continue;
        ++killed;
        tween.Kill(complete);
    }
    return killed;
}

}  // namespace engine
