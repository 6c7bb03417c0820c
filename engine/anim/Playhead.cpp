#include "engine/anim/Playhead.h"

#include <cmath>

namespace engine {

void Playhead::Collect(float from, bool fromIncluded, float to, std::vector<const AnimEvent*>& events) const {
    for (const AnimEvent& event : clip_->events()) {
        if (event.time > to) break;
        if (event.time > from || (fromIncluded && event.time == from)) events.push_back(&event);
    }
}

bool Playhead::Advance(float seconds, std::vector<const AnimEvent*>& events) {
    if (finished_) return false;
    if (clip_ == nullptr) {
        // Nothing to play: like a clip of length 0, done once stepped.
        stepped_ = true;
        return false;
    }
    const float step = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
    const float length = clip_->length();
    // The first step of a pass includes its start, so an event at 0 fires once per pass.
    const bool firstStep = !stepped_;
    stepped_ = true;
    elapsed_ += step;
    if (!loop_ || length <= 0) {
        const float to = std::fmin(time_ + step, length);
        Collect(time_, firstStep, to, events);
        time_ = to;
        elapsed_ = time_;
        if (time_ >= length) finished_ = !loop_;
        return finished_;
    }
    float to = time_ + step;
    if (to < length) {
        Collect(time_, firstStep, to, events);
        time_ = to;
        return false;
    }
    // Wraps: the rest of this pass, whole passes, then the start of the last one.
    Collect(time_, firstStep, length, events);
    to -= length;
    int passes = 0;
    while (to >= length && passes < kMaxPassesPerStep) {
        Collect(0, true, length, events);
        to -= length;
        ++passes;
    }
    if (to >= length) to = std::fmod(to, length);
    Collect(0, true, to, events);
    time_ = to;
    return false;
}

float Playhead::normalizedTime() const {
    const float length = clip_ == nullptr ? 0.0f : clip_->length();
    if (length <= 0) return stepped_ ? 1.0f : 0.0f;
    return static_cast<float>(elapsed_ / length);
}

}  // namespace engine
