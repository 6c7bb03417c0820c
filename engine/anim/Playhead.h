// The time of one clip being played, and the events it passes. Each pass over the clip fires
// each of its events once: an event at time e fires on the step that moves the playhead from
// before e to e or past it, also when one step jumps over several events or wraps a loop (the
// rest of the old pass, then the start of the new one). An event at 0 fires on the first step
// of each pass, one at the length on its last.
#pragma once

#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class Playhead {
  public:
    // A step covering more than this many passes of a looping clip fires the events of the first
    // ones only; the time still lands where it should. Keeps a tiny clip under a long frame cheap.
    static constexpr int kMaxPassesPerStep = 64;

    Playhead() = default;
    Playhead(const AnimationClip* clip, bool loop) : clip_(clip), loop_(loop) {}

    // Moves by `seconds` (>= 0; others count as 0) and appends the events passed to `events`.
    // Returns true on the step a playhead that does not loop reaches the end.
    bool Advance(float seconds, std::vector<const AnimEvent*>& events);

    // Seconds into the current pass.
    float time() const { return time_; }
    // Seconds played since the start, over every pass.
    double elapsed() const { return elapsed_; }
    // Passes played as a fraction of the length: 0.5 halfway through the first, 1.5 halfway
    // through the second. A clip of length 0, or none, reads 1 once stepped.
    float normalizedTime() const;
    bool loop() const { return loop_; }
    bool finished() const { return finished_; }
    const AnimationClip* clip() const { return clip_; }

  private:
    void Collect(float from, bool fromIncluded, float to, std::vector<const AnimEvent*>& events) const;

    const AnimationClip* clip_ = nullptr;
    bool loop_ = false;
    bool stepped_ = false;
    bool finished_ = false;
    float time_ = 0;
    double elapsed_ = 0;
};

}  // namespace engine
