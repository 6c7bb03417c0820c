// A component that plays clips from its game object: one main clip (Play, Stop, looping, played
// on enable with playOnAwake) and any number of overlapping one-shots.
//
// Sounds are not placed in space: every source is heard at its volume times the master volume,
// wherever it is.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
  public:
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // The main clip; one already playing goes on until Stop or the next Play.
    void setClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }

    // [0, 1], default 1; values outside are clamped, a NaN is refused with a "[WARNING]". Applies
    // at once to what this source is playing, its one-shots included.
    float volume() const { return volume_; }
    void setVolume(float volume);
    // Speed and pitch factor, default 1, clamped to [AudioPlayback::kMinPitch, kMaxPitch]; a NaN
    // is refused with a "[WARNING]". Applies from the next Play or PlayOneShot.
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    // Applies from the next Play.
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    // Play the clip each time the source becomes enabled on an active object, the first time
    // being at creation. Default true; without a clip nothing plays, silently.
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }
    // A muted source goes on playing, unheard.
    bool mute() const { return mute_; }
    void setMute(bool mute);

    // Starts the clip from its beginning, stopping the main clip if it plays. A disabled source,
    // one on an inactive object or one without a clip plays nothing and logs a "[WARNING]".
    void Play();
    // Stops the main clip and the one-shots.
    void Stop();
    // Whether the main clip plays (a paused listener holds it, still playing); one-shots do not
    // count.
    bool isPlaying() const;

    // Plays `clip` once over whatever plays, at this source's volume times `volumeScale` (>= 0;
    // the result never goes beyond full scale). A null clip, a NaN scale or a disabled source
    // plays nothing and logs a "[WARNING]".
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

    // Plays `clip` once at `volume` from a new object "One shot audio" at `position`, destroyed
    // when the sound has ended. Returns the source, or null when there is no clip.
    static AudioSource* PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, Vector3 position,
                                        float volume = 1);

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct OneShot {
        AudioVoice voice;
        float scale;
    };
    // The gain a voice of this source is given, for a one-shot scale.
    float VoiceVolume(float scale) const;
    void RefreshVolumes();
    bool CanPlay(const char* operation) const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool mute_ = false;
    AudioVoice voice_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
