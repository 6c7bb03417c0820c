// The engine system that owns the sound output: the backend in use (the null one until the
// windowed game opens the device), with the master volume and pause pushed to it.
//
// Its frame work, in FramePhase::Render: finished voices are let go on the frame's unscaled time,
// and the objects PlayClipAtPoint made are destroyed once their sound has ended.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Engine.h"

namespace engine {

class AudioSource;

class AudioSystem final : public EngineSystem {
  public:
    // Starts on the null backend, with the listener's volume and pause.
    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    void RunPhase(FramePhase phase) override;

    // Switches to SDL_mixer on the default device; true when it is open (or already was). When it
    // cannot open, one "[WARNING]" with the reason, and the current backend stays.
    bool OpenDevice();
    // Back to a fresh null backend; the device is closed.
    void CloseDevice();
    // Whether the device OpenDevice opened is the backend in use.
    bool deviceOpen() const { return deviceOpen_; }

    // Stops every voice of the backend in use and installs `backend` (a fresh null backend when
    // null), with the listener's volume and pause.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    // Starts `clip` at `volume` ([0, 1], clamped) and `pitch` (clamped to AudioPlayback's
    // limits), the master volume on top. A null clip or a NaN value plays nothing and logs a
    // "[WARNING]"; returns the voice, or 0.
    AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch = 1,
                    bool loop = false);
    void Stop(AudioVoice voice);
    void StopAll();
    bool IsPlaying(AudioVoice voice) const;
    // A NaN is ignored; others are clamped to [0, 1].
    void SetVolume(AudioVoice voice, float volume);

    // Pushes AudioListener's volume and pause to the backend; AudioListener calls it.
    void ApplyListener();

  private:
    friend class AudioSource;
    // A source of PlayClipAtPoint: its object is destroyed when the sound has ended.
    void AdoptTemporary(AudioSource& source);
    void DestroyFinishedTemporaries();

    std::unique_ptr<AudioBackend> backend_;
    bool deviceOpen_ = false;
    std::vector<WeakRef<AudioSource>> temporaries_;
};

}  // namespace engine
