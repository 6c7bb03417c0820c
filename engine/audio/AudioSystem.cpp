/*
 * Stands between the game and a single backend that is always present: it checks and clamps what
 * callers ask for, then forwards it. Opening or closing the device swaps the backend, which stops
 * all sounds and hands the listener's settings to the new one. In each Render phase the backend
 * advances first, then temporary sources that no longer play lose their objects.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {
    ApplyListener();
}

AudioSystem::~AudioSystem() {
    backend_->StopAll();
}

void AudioSystem::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Render) return;
    // Voices that end in this call already count as finished in the sweep below, so their objects
    // go in the same frame.
    backend_->Advance(Time::unscaledDeltaTime());
    DestroyFinishedTemporaries();
}

bool AudioSystem::OpenDevice() {
    if (deviceOpen_) return true;
    std::string reason;
    std::unique_ptr<SdlAudioBackend> device = SdlAudioBackend::Open(&reason);
    if (!device) {
        Log::Warning("[WARNING] Audio: no sound device (" + reason + "); the game plays silently");
        return false;
    }
    Log::Info("Audio: " + std::string(device->name()) + " on the " + device->driver() + " driver, " +
              std::to_string(device->deviceFrequency()) + " Hz, " + std::to_string(device->deviceChannels()) +
              " channels");
    SetBackend(std::move(device));
    // Set after SetBackend, which clears the flag.
    deviceOpen_ = true;
    return true;
}

void AudioSystem::CloseDevice() {
    // Without this check a backend installed through SetBackend would be replaced as well.
    if (!deviceOpen_) return;
    SetBackend(nullptr);
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_->StopAll();
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    deviceOpen_ = false;
    ApplyListener();
}

AudioVoice AudioSystem::Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                             bool loop) {
    if (!clip) {
        Log::Warning("[WARNING] Audio: Play without a clip; nothing plays");
        return 0;
    }
    if (std::isnan(volume) || std::isnan(pitch)) {
        Log::Warning("[WARNING] Audio: clip '" + clip->name() + "' asked to play at volume " +
                     std::to_string(volume) + ", pitch " + std::to_string(pitch) + "; nothing plays");
        return 0;
    }
    AudioPlayback playback;
    playback.volume = std::clamp(volume, 0.0f, 1.0f);
    playback.pitch = std::clamp(pitch, AudioPlayback::kMinPitch, AudioPlayback::kMaxPitch);
    playback.loop = loop;
    return backend_->Play(clip, playback);
}

void AudioSystem::Stop(AudioVoice voice) {
    // 0 is what Play returns when nothing started, so callers may pass their stored number
    // unchecked.
    if (voice != 0) backend_->Stop(voice);
}

void AudioSystem::StopAll() {
    backend_->StopAll();
}

bool AudioSystem::IsPlaying(AudioVoice voice) const {
    return voice != 0 && backend_->IsPlaying(voice);
}

void AudioSystem::SetVolume(AudioVoice voice, float volume) {
    if (voice == 0 || std::isnan(volume)) return;
    backend_->SetVolume(voice, std::clamp(volume, 0.0f, 1.0f));
}

void AudioSystem::ApplyListener() {
    backend_->SetMasterVolume(AudioListener::volume());
    backend_->SetPaused(AudioListener::pause());
}

void AudioSystem::AdoptTemporary(AudioSource& source) {
    temporaries_.emplace_back(&source);
}

void AudioSystem::DestroyFinishedTemporaries() {
    // A null reference means the source was destroyed by someone else, and only the entry is
    // dropped. A sound held by a pause still counts as playing, so its object stays. A source that
    // never got a voice is not playing, so its object goes at the next Render phase.
    std::erase_if(temporaries_, [](const WeakRef<AudioSource>& ref) {
        AudioSource* source = ref.get();
        if (source == nullptr) return true;
        if (source->isPlaying()) return false;
        Destroy(source->gameObject());
        return true;
    });
}

}  // namespace engine
