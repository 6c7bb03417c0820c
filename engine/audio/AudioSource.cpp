/*
 * Turns a component's settings into voices of the engine's AudioSystem and remembers the voice
 * numbers, so that later volume, mute and stop calls reach sounds already started. The main clip
 * has one voice, replaced at each Play; one-shots gather in a list, each with its own scale.
 * Starting goes through Audio(), while stopping, asking and volume changes go through
 * RunningAudio() and cope with there being no system.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
AudioSystem& Audio() {
    return Engine::Current().GetSystem<AudioSystem>();
}
// For stopping: an engine being torn down may already have let its systems go.
AudioSystem* RunningAudio() {
    return Engine::HasCurrent() ? Engine::Current().FindSystem<AudioSystem>() : nullptr;
}
}  // namespace

void AudioSource::setVolume(float volume) {
    if (std::isnan(volume)) {
        Log::Warning("[WARNING] AudioSource.volume on '" + name() + "': NaN refused; the volume stays " +
                     std::to_string(volume_));
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    RefreshVolumes();
}

void AudioSource::setPitch(float pitch) {
    if (std::isnan(pitch)) {
        Log::Warning("[WARNING] AudioSource.pitch on '" + name() + "': NaN refused; the pitch stays " +
                     std::to_string(pitch_));
        return;
    }
    pitch_ = std::clamp(pitch, AudioPlayback::kMinPitch, AudioPlayback::kMaxPitch);
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    RefreshVolumes();
}

// The lower bound needs no check, as volume_ is in [0, 1] and callers pass scales of 0 or more.
// Volume 0.8 with scale 0.5 gives 0.4; with scale 2 it is cut to 1.
float AudioSource::VoiceVolume(float scale) const {
    return mute_ ? 0.0f : std::min(1.0f, volume_ * scale);
}

bool AudioSource::CanPlay(const char* operation) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("[WARNING] AudioSource.") + operation + " on '" + name() +
                 "': the source is disabled or its object inactive; nothing plays");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip_) {
        Log::Warning("[WARNING] AudioSource.Play on '" + name() + "': no clip; nothing plays");
        return;
    }
    AudioSystem& audio = Audio();
    // Must come before voice_ is overwritten, or the old sound would play on with nothing left to
    // stop it by. Before the first Play voice_ is 0, which the system ignores.
    audio.Stop(voice_);
    voice_ = audio.Play(clip_, VoiceVolume(1), pitch_, loop_);
}

void AudioSource::Stop() {
    AudioSystem* audio = RunningAudio();
    if (audio != nullptr) {
        audio->Stop(voice_);
        for (const OneShot& shot : oneShots_)
            audio->Stop(shot.voice);
    }
    voice_ = 0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = RunningAudio();
    return audio != nullptr && audio->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Warning("[WARNING] AudioSource.PlayOneShot on '" + name() + "': no clip; nothing plays");
        return;
    }
    if (std::isnan(volumeScale)) {
        Log::Warning("[WARNING] AudioSource.PlayOneShot on '" + name() + "': clip '" + clip->name() +
                     "' with a NaN volume scale; nothing plays");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    AudioSystem& audio = Audio();
    // Ended one-shots are dropped at the next shot; otherwise the list would grow with each one
    // until Stop clears it.
    std::erase_if(oneShots_, [&audio](const OneShot& shot) { return !audio.IsPlaying(shot.voice); });
    const float scale = std::max(0.0f, volumeScale);
    const AudioVoice voice = audio.Play(clip, VoiceVolume(scale), pitch_, false);
    // The scale is kept so that RefreshVolumes can work out the gain again; 0 means that nothing
    // started.
    if (voice != 0) oneShots_.push_back({voice, scale});
}

AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, Vector3 position,
                                          float volume) {
    if (!clip) {
        Log::Warning("[WARNING] AudioSource.PlayClipAtPoint: no clip; nothing plays");
        return nullptr;
    }
    GameObject* object = GameObject::Create("One shot audio");
    object->transform()->setPosition(position);
    AudioSource* source = object->AddComponent<AudioSource>();
    source->setPlayOnAwake(false);
    source->setClip(std::move(clip));
    source->setVolume(volume);
    // Inside a scene build the source is enabled only when the build ends; it plays then.
    if (source->isActiveAndEnabled()) {
        source->Play();
    } else {
        source->setPlayOnAwake(true);
    }
    Audio().AdoptTemporary(*source);
    return source;
}

void AudioSource::OnEnable() {
    // A source without a clip may serve one-shots alone, so it is passed over here before Play can
    // log its warning.
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

// Works out each gain afresh from the stored settings, which is what makes mute reversible: the
// voices run on at 0, and unmuting gives each its volume_ times scale again.
void AudioSource::RefreshVolumes() {
    AudioSystem* audio = RunningAudio();
    if (audio == nullptr) return;
    audio->SetVolume(voice_, VoiceVolume(1));
    for (const OneShot& shot : oneShots_)
        audio->SetVolume(shot.voice, VoiceVolume(shot.scale));
}

}  // namespace engine
