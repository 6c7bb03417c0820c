// A curve of key frames, evaluated with cubic Hermite segments: custom tween easings, and data
// that other modules (animation clips, designers' tuning curves) sample by time.
#pragma once

#include <vector>

namespace engine {

// One key of a curve. Tangents are slopes (value units per time unit); an infinite tangent makes
// the segment it touches hold the left key's value (a step).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys are kept sorted by time (keys with equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1), flat at both ends (a smooth step).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // `value` from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);

    // The value at `time`: Hermite between the surrounding keys, the first or last key's value
    // outside them; 0 for a curve without keys.
    float Evaluate(float time) const;

    // Inserts a key in time order; returns its index.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    // Removes the key at `index`; out-of-range indices are ignored.
    void RemoveKey(int index);

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    // Times of the first and last keys (0 for an empty curve).
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
