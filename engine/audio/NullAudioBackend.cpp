/*
 * Imitates playback without sound: each voice that does not loop carries a countdown in seconds,
 * which Advance lowers until the voice is removed. Play also stores a record of the request as it
 * stood at the start; later stops, volume changes and endings leave that record alone.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

AudioVoice NullAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip,
                                  const AudioPlayback& playback) {
    const AudioVoice id = NextVoice();
    PlayedSound record;
    record.voice = id;
    record.clip = clip;
    record.clipName = clip->name();
    record.volume = playback.volume * masterVolume_;
    record.voiceVolume = playback.volume;
    record.masterVolume = masterVolume_;
    record.pitch = playback.pitch;
    record.loop = playback.loop;
    record.startedPaused = paused_;
    record.time = Time::unscaledTime();
    played_.push_back(std::move(record));
    // A higher pitch shortens the sound: a 0.3 s clip at pitch 2 lasts 0.15 s.
    voices_.push_back({id, clip->length() / playback.pitch, playback.volume, playback.loop});
    return id;
}

void NullAudioBackend::Stop(AudioVoice voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudioBackend::SetVolume(AudioVoice voice, float volume) {
    for (Voice& v : voices_) {
        if (v.id == voice) v.volume = volume;
    }
}

void NullAudioBackend::Advance(float unscaledSeconds) {
    if (paused_) return;
    for (Voice& v : voices_) {
        if (!v.loop) v.remaining -= unscaledSeconds;
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.remaining <= 0; });
}

// -1 cannot be confused with 0, the gain of a muted voice that is still playing.
float NullAudioBackend::VolumeOf(AudioVoice voice) const {
    const Voice* v = Find(voice);
    return v != nullptr ? v->volume : -1.0f;
}

// The pointer leads into voices_, so it holds only until the vector next changes.
const NullAudioBackend::Voice* NullAudioBackend::Find(AudioVoice voice) const {
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
    return it == voices_.end() ? nullptr : &*it;
}

}  // namespace engine
