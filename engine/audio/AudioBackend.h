// What turns played clips into sound: the null backend (keeps a record, for tests and headless
// runs) or the SDL_mixer one. The audio system talks to whichever is installed.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// One playing instance of a clip. Unique for the process and never reused, so a handle kept from
// an earlier backend or an earlier sound never reaches another one. 0 is no voice.
using AudioVoice = uint64_t;

// How a voice plays; the audio system has checked the values.
struct AudioPlayback {
    float volume = 1;  // the voice's own gain, [0, 1]; the backend applies the master volume on top
    float pitch = 1;   // speed and pitch factor, [AudioPlayback::kMinPitch, kMaxPitch]
    bool loop = false;

    static constexpr float kMinPitch = 0.1f;
    static constexpr float kMaxPitch = 3.0f;
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Starts `clip` (never null) and returns its voice, or 0 when it cannot play.
    virtual AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, const AudioPlayback& playback) = 0;
    // Unknown or finished voices are ignored.
    virtual void Stop(AudioVoice voice) = 0;
    virtual void StopAll() = 0;
    // Until a non-looping voice has played to its end, or it is stopped. A paused voice is playing.
    virtual bool IsPlaying(AudioVoice voice) const = 0;
    virtual void SetVolume(AudioVoice voice, float volume) = 0;
    // Master gain, [0, 1], applied to every voice, the playing ones included.
    virtual void SetMasterVolume(float volume) = 0;
    // Holds every voice where it is (new ones start held) until resumed.
    virtual void SetPaused(bool paused) = 0;
    // Once a frame, with the frame's unscaled seconds: finished voices are let go.
    virtual void Advance(float unscaledSeconds) = 0;
    virtual std::string_view name() const = 0;

  protected:
    static AudioVoice NextVoice();
};

}  // namespace engine
