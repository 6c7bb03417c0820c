// The audio backend of tests and headless runs: silent, it records every voice started.
//
// Voices run out on the frame clock (unscaled time), so code that asks whether a sound is still
// playing behaves as it would with a device.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct PlayedSound {
    AudioVoice voice = 0;
    std::shared_ptr<const AudioClip> clip;
    std::string clipName;
    float volume = 0;       // what is heard: the voice's gain times the master volume at the start
    float voiceVolume = 0;  // the voice's own gain, as the source asked
    float masterVolume = 0;
    float pitch = 1;
    bool loop = false;
    bool startedPaused = false;
    double time = 0;  // unscaled seconds since the engine started, when it was asked for
};

class NullAudioBackend final : public AudioBackend {
  public:
    AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, const AudioPlayback& playback) override;
    void Stop(AudioVoice voice) override;
    void StopAll() override { voices_.clear(); }
    bool IsPlaying(AudioVoice voice) const override { return Find(voice) != nullptr; }
    void SetVolume(AudioVoice voice, float volume) override;
    void SetMasterVolume(float volume) override { masterVolume_ = volume; }
    void SetPaused(bool paused) override { paused_ = paused; }
    void Advance(float unscaledSeconds) override;
    std::string_view name() const override { return "null"; }

    // Every voice started, in order; stopping or finishing does not remove it.
    const std::vector<PlayedSound>& played() const { return played_; }
    void Clear() { played_.clear(); }
    float masterVolume() const { return masterVolume_; }
    bool paused() const { return paused_; }
    int playingCount() const { return static_cast<int>(voices_.size()); }
    // The current gain of a playing voice (its own, before the master volume); -1 when not playing.
    float VolumeOf(AudioVoice voice) const;

  private:
    struct Voice {
        AudioVoice id;
        float remaining;  // seconds left at its pitch; ignored when looping
        float volume;
        bool loop;
    };
    const Voice* Find(AudioVoice voice) const;

    std::vector<PlayedSound> played_;
    std::vector<Voice> voices_;
    float masterVolume_ = 1;
    bool paused_ = false;
};

}  // namespace engine
