/*
 * Stores keyframe tracks and timed events for an animation and works out a track's value at a
 * given time. Tracks and events are checked as they are added, and a refused one is logged under
 * the clip's name and leaves the clip unchanged. Sampling does no checks of its own: it relies on
 * the keys being in time order, which AddTrack enforces.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {

namespace {

// Indexed by the enumerator's value, so the order here must match AnimProperty; the lookups in
// both directions depend on it.
constexpr std::array<std::string_view, kAnimPropertyCount> kPropertyNames = {
    "position.x", "position.y", "position.z", "rotation.x", "rotation.y", "rotation.z", "scale.x",
    "scale.y",    "scale.z",    "color.r",    "color.g",    "color.b",    "color.a",    "opacity",
};

void Refuse(const std::string& clip, std::string_view why) {
    Log::Error("[ERROR] AnimationClip '" + clip + "': " + std::string(why));
}

}  // namespace

std::string_view AnimPropertyName(AnimProperty property) {
    const auto index = static_cast<size_t>(property);
    return index < kPropertyNames.size() ? kPropertyNames[index] : std::string_view("?");
}

std::optional<AnimProperty> AnimPropertyByName(std::string_view name) {
    for (size_t i = 0; i < kPropertyNames.size(); ++i)
        if (kPropertyNames[i] == name) return static_cast<AnimProperty>(i);
    return std::nullopt;
}

float AnimTrack::Sample(float time) const {
    if (keys.empty()) return 0;
    // Written as a negation so that a NaN time also returns the first value instead of reaching
    // the search, which would return end().
    if (!(time > keys.front().time)) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; with repeated times the later key of a jump wins at the jump.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimKey& key) { return t < key.time; });
    // The two returns above leave `time` strictly inside the track, so `next` is neither the first
    // key nor end().
    const AnimKey& from = *(next - 1);
    const AnimKey& to = *next;
    const float span = to.time - from.time;
    const float fraction = span > 0 ? (time - from.time) / span : 1.0f;
    // Keys of 10 at 1 s and 20 at 3 s, sampled at 1.5 s, give fraction 0.25, and 12.5 if the ease
    // leaves it unchanged. An eased value above 1 overshoots `to`.
    return math::LerpUnclamped(from.value, to.value, Evaluate(from.ease, fraction));
}

bool AnimationClip::AddTrack(AnimTrack track) {
    if (track.keys.empty()) {
        Refuse(name_, "a track of " + std::string(AnimPropertyName(track.property)) + " has no keys");
        return false;
    }
    if (track.keys.size() > kMaxKeys) {
        Refuse(name_, "a track has more than " + std::to_string(kMaxKeys) + " keys");
        return false;
    }
    float previous = 0;
    for (const AnimKey& key : track.keys) {
        if (!std::isfinite(key.time) || !std::isfinite(key.value) || key.time < 0 || key.time > kMaxLength) {
            Refuse(name_, "a key of " + std::string(AnimPropertyName(track.property)) +
                              " has a time or value that is not a number in range");
            return false;
        }
        // Equal times pass, which is how a track makes a jump.
        if (key.time < previous) {
            Refuse(name_,
                   "the keys of " + std::string(AnimPropertyName(track.property)) + " are out of order");
            return false;
        }
        previous = key.time;
    }
    // The last key is the latest because the order was just checked; read it before the track is
    // moved away.
    keyLength_ = std::max(keyLength_, track.keys.back().time);
    tracks_.push_back(std::move(track));
    return true;
}

bool AnimationClip::AddEvent(float time, std::string name) {
    if (!std::isfinite(time) || time < 0 || time > kMaxLength) {
        Refuse(name_, "event '" + name + "' has a time that is not a number in range");
        return false;
    }
    // Events with the same time stay in the order they were added.
    const auto at = std::upper_bound(events_.begin(), events_.end(), time,
                                     [](float t, const AnimEvent& e) { return t < e.time; });
    events_.insert(at, AnimEvent{time, std::move(name)});
    return true;
}

float AnimationClip::length() const {
    // A set length wins even when it is zero or shorter than the keys; events never extend the
    // clip.
    return length_.value_or(keyLength_);
}

bool AnimationClip::SetLength(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxLength) {
        Refuse(name_, "the length is not a number of seconds in range");
        return false;
    }
    length_ = seconds;
    return true;
}

}  // namespace engine
