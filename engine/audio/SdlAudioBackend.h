// The audio backend of the windowed game: SDL_mixer on the default output device.
//
// Each clip is converted to the device's format once (per pitch, since SDL_mixer cannot change
// the speed of a playing sound) and kept while the clip lives; voices play on free mixer
// channels, more being allocated when every one is busy.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SdlAudioBackend final : public AudioBackend {
  public:
    // Mixer channels at the start and at most; beyond that a new sound is dropped.
    static constexpr int kInitialChannels = 32;
    static constexpr int kMaxChannels = 256;

    // Opens the device SDL picks (SDL_AUDIODRIVER chooses the driver). Null, with the reason in
    // `error`, when there is none or another SdlAudioBackend holds it: SDL_mixer has one device
    // per process.
    static std::unique_ptr<SdlAudioBackend> Open(std::string* error = nullptr);
    // Stops every voice, frees the converted clips and closes the device.
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, const AudioPlayback& playback) override;
    void Stop(AudioVoice voice) override;
    void StopAll() override;
    bool IsPlaying(AudioVoice voice) const override;
    void SetVolume(AudioVoice voice, float volume) override;
    void SetMasterVolume(float volume) override;
    void SetPaused(bool paused) override;
    void Advance(float unscaledSeconds) override;
    std::string_view name() const override { return "SDL_mixer"; }

    // What the device was opened with.
    const std::string& driver() const;
    int deviceFrequency() const;  // Hz
    int deviceChannels() const;
    // Mixer channels allocated now.
    int mixerChannelCount() const;
    // Clip conversions held (one per clip and pitch).
    int convertedClipCount() const;
    // The mixer volume (0 to 128) of a playing voice, master volume included; -1 when not playing.
    int MixerVolumeOf(AudioVoice voice) const;

    // A gain in [0, 1] as SDL_mixer's volume steps (0 to 128).
    static int MixerVolume(float gain);

  private:
    struct Impl;
    struct Key {};

  public:
    // Through Open only, which holds the device.
    SdlAudioBackend(Key, std::unique_ptr<Impl> impl);

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
