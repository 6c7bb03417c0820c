// A clip: key frames over time on the local pose of a transform (position, rotation, scale) and
// on an interface element (colour, opacity), plus named events at clip times. Clips are data: the
// game reads them from its asset files and hands them, shared and read-only, to players and
// animators. Times are in seconds of the clip; position in local units, rotation in degrees of the
// engine's Euler angles, scale as factors, colour channels and opacity in [0, 1] (not clamped
// while sampled, so an overshooting ease may leave the range).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/Ease.h"

namespace engine {

// What one track writes. Position, rotation and scale go to the target's Transform; the colour
// channels to its Graphic; opacity to its CanvasGroup (or, without one, to its Graphic's alpha).
enum class AnimProperty {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Opacity,
};
inline constexpr int kAnimPropertyCount = 14;

// The data-file name of a property ("position.x", "rotation.z", "scale.y", "color.a",
// "opacity"), and back; nullopt for an unknown name.
std::string_view AnimPropertyName(AnimProperty property);
std::optional<AnimProperty> AnimPropertyByName(std::string_view name);

// One key: the value at `time`, and the ease from this key to the next (ignored on the last key).
struct AnimKey {
    float time = 0;
    float value = 0;
    Ease ease = Ease::Linear;

    friend bool operator==(const AnimKey&, const AnimKey&) = default;
};

// The keys of one property on one object. `path` names the object below the animated one by
// child names separated by '/' ("" is the animated object itself).
struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::PositionX;
    std::vector<AnimKey> keys = {};

    // The value at `time`: eased between the surrounding keys, the first key's value before it
    // and the last key's value after it.
    float Sample(float time) const;
};

struct AnimEvent {
    float time = 0;
    std::string name;
};

class AnimationClip {
  public:
    // Sampling limits: a clip is at most kMaxLength seconds and each track at most kMaxKeys keys,
    // far above any clip a designer writes, so a broken file cannot make sampling crawl.
    static constexpr float kMaxLength = 3600.0f;
    static constexpr size_t kMaxKeys = 4096;

    explicit AnimationClip(std::string name = "clip") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Adds a track. A track without keys, with a key time or value that is not finite, with key
    // times out of order or outside [0, kMaxLength], or with more than kMaxKeys keys is refused:
    // an "[ERROR]" is logged and false returned. Key times may repeat (a jump).
    bool AddTrack(AnimTrack track);
    // Adds an event at `time` seconds; a time that is not finite or outside [0, kMaxLength] is
    // refused like a bad track. Events are kept in time order; one past the length never fires.
    bool AddEvent(float time, std::string name);

    // The clip's length in seconds: set explicitly, or else the time of the latest key (0 for a
    // clip without tracks). A set length may be longer than the keys (the last values hold) or
    // shorter (the later keys are never reached). Lengths outside [0, kMaxLength] or not finite
    // are refused.
    float length() const;
    bool SetLength(float seconds);

    // Whether players and animators repeat the clip by default. A clip of length 0 cannot loop
    // and plays as a single instant.
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }

    const std::vector<AnimTrack>& tracks() const { return tracks_; }
    const std::vector<AnimEvent>& events() const { return events_; }

  private:
    std::string name_;
    std::vector<AnimTrack> tracks_;
    std::vector<AnimEvent> events_;
    std::optional<float> length_;
    float keyLength_ = 0;
    bool loop_ = false;
};

}  // namespace engine
