/*
 * Plays clips through SDL_mixer. Play fetches the clip converted to the device's format and the
 * wanted pitch, made now or taken from a cache, then starts it on an idle mixer channel and ties a
 * new voice number to that channel. Later calls look the channel up by voice, because channels are
 * reused. All state lives in Impl, whose destructor closes the device. Advance has to run
 * regularly, as it clears ended channels and frees conversions whose clips are gone.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

// SDL_mixer keeps a single device per process.
bool deviceHeld = false;

constexpr int kDeviceFrequency = 44100;
// Samples per mixing pass: about 12 ms at 44.1 kHz, short enough that a tap sounds at once.
constexpr int kDeviceChunkSamples = 512;

// Pitches closer than this share one conversion.
constexpr float kPitchStep = 0.01f;

// SDL_mixer marks a paused channel with the tick count of the pause, so a pause in the first
// millisecond after SDL starts (tick 0) would not take: wait that millisecond out.
void PauseChannels(int which) {
    while (SDL_GetTicks() == 0)
        SDL_Delay(1);
    Mix_Pause(which);
}

}  // namespace

struct SdlAudioBackend::Impl {
    // A clip in the device's format, at one pitch.
    struct Converted {
        // Weak, so the cache does not keep a clip alive; its expiry tells Advance that the
        // conversion may go.
        std::weak_ptr<const AudioClip> clip;
        // The clip's revision when it was converted; a different one now means the samples have
        // changed.
        uint32_t revision = 0;
        std::vector<Uint8> bytes;  // what the chunk plays from; the chunk does not own it
        Mix_Chunk* chunk = nullptr;
    };
    // What the mixer channel of the same index was last given. An entry can outlast its sound
    // until Advance clears it, so a voice number here does not prove that it plays. The conversion
    // is borrowed from the cache.
    struct Channel {
        AudioVoice voice = 0;
        float volume = 0;
        Converted* converted = nullptr;
    };
    using Key = std::pair<uint64_t, int>;  // clip id, pitch in steps

    ~Impl() {
        // The order matters: channels stop before the chunks they read are freed, and the mixer
        // closes after that.
        Mix_HaltChannel(-1);
        for (auto& [key, converted] : cache)
            Mix_FreeChunk(converted->chunk);
        cache.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Whoever shuts SDL down last does it; a window may still be open.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        // Given up last, so that Open can claim the device again only once it is closed.
        deviceHeld = false;
    }

    // Frees a conversion; SDL_mixer halts the channels still playing it first.
    void Release(std::map<Key, std::unique_ptr<Converted>>::iterator it) {
        // Entries pointing at the conversion are reset before it is erased, or they would point at
        // freed memory. This also retires their voices, which Find no longer knows.
        for (Channel& c : channels) {
            if (c.converted == it->second.get()) c = Channel{};
        }
        Mix_FreeChunk(it->second->chunk);
        cache.erase(it);
    }

    // Returns null after a failure or for a clip without samples. The result belongs to the cache
    // and holds until its entry is released, so callers must not free it. Failures are not cached,
    // so the next Play tries again.
    Converted* Convert(const std::shared_ptr<const AudioClip>& clip, int pitchSteps) {
        const Key key{clip->id(), pitchSteps};
        auto it = cache.find(key);
        if (it != cache.end()) {
            if (it->second->revision == clip->revision()) return it->second.get();
            Release(it);  // the clip's samples changed since
        }
        // Reading the samples as if recorded faster plays them back higher and shorter.
        const int sourceFrequency =
            static_cast<int>(std::lround(static_cast<double>(clip->frequency()) * pitchSteps * kPitchStep));
        // For example, a 44100 Hz clip at 150 steps (pitch 1.5) is declared as 66150 Hz. Converted
        // to a 44100 Hz device it keeps two thirds of its samples and so lasts two thirds as long.
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip->channels()), sourceFrequency,
                              format, static_cast<Uint8>(channelCount), frequency) < 0) {
            Log::Warning("[WARNING] Audio: cannot convert clip '" + clip->name() + "': " + SDL_GetError());
            return nullptr;
        }
        auto converted = std::make_unique<Converted>();
        converted->clip = clip;
        converted->revision = clip->revision();
        const std::span<const float> samples = clip->data();
        const size_t sourceBytes = samples.size_bytes();
        // SDL converts in place and may need up to len_mult times the source size on the way, so
        // the room is made before the samples are copied in.
        converted->bytes.resize(sourceBytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(converted->bytes.data(), samples.data(), sourceBytes);
        cvt.buf = converted->bytes.data();
        cvt.len = static_cast<int>(sourceBytes);
        // With nothing to convert, the copied samples already fit the device and are used as they
        // are.
        if (cvt.needed != 0) {
            if (SDL_ConvertAudio(&cvt) != 0) {
                Log::Warning("[WARNING] Audio: cannot convert clip '" + clip->name() +
                             "': " + SDL_GetError());
                return nullptr;
            }
            // Only the first len_cvt bytes are the result; the rest is work space that would
            // otherwise be played after the sound.
            converted->bytes.resize(static_cast<size_t>(cvt.len_cvt));
        }
        if (converted->bytes.empty()) return nullptr;
        // The chunk points into bytes, so it is made after the last resize, and the vector must
        // not change while the chunk exists.
        converted->chunk =
            Mix_QuickLoad_RAW(converted->bytes.data(), static_cast<Uint32>(converted->bytes.size()));
        if (converted->chunk == nullptr) {
            Log::Warning("[WARNING] Audio: cannot load clip '" + clip->name() + "': " + Mix_GetError());
            return nullptr;
        }
        Converted* raw = converted.get();
        // Moving the unique_ptr leaves the object where it is, so raw and the chunk's pointer stay
        // valid.
        cache.emplace(key, std::move(converted));
        return raw;
    }

    // A channel playing nothing, growing the mixer when all are busy; -1 at the limit.
    int FreeChannel() {
        // Mix_Playing counts a paused channel as playing, so a held sound is not overwritten.
        for (size_t i = 0; i < channels.size(); ++i) {
            if (Mix_Playing(static_cast<int>(i)) == 0) return static_cast<int>(i);
        }
        const int current = static_cast<int>(channels.size());
        if (current >= kMaxChannels) return -1;
        // With 8 channels, all busy, 16 are asked for and the sound takes channel 8, the first new
        // one.
        const int grown = std::min(kMaxChannels, current * 2);
        // The table takes the size the mixer reports, not the one asked for, so every index in it
        // is a real channel.
        channels.resize(static_cast<size_t>(Mix_AllocateChannels(grown)));
        return static_cast<int>(channels.size()) > current ? current : -1;
    }

    // A voice whose sound has ended gives -1 even before Advance has cleared its entry.
    int Find(AudioVoice voice) const {
        if (voice == 0) return -1;
        for (size_t i = 0; i < channels.size(); ++i) {
            if (channels[i].voice == voice)
                return Mix_Playing(static_cast<int>(i)) != 0 ? static_cast<int>(i) : -1;
        }
        return -1;
    }

    // The voice's gain and the master volume are stored apart and multiplied here, so changing one
    // never loses the other: 0.5 times 0.5 is 0.25, which is 32 on the mixer's scale of 128.
    void ApplyVolume(int channel) {
        Mix_Volume(channel, MixerVolume(channels[static_cast<size_t>(channel)].volume * master));
    }

    std::string driver;
    int frequency = 0;
    Uint16 format = 0;
    int channelCount = 0;
    std::map<Key, std::unique_ptr<Converted>> cache;
    std::vector<Channel> channels;
    float master = 1;
    bool paused = false;
    // Never reset, so the warning about busy channels comes once per opened device.
    bool warnedFull = false;
};

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* error) {
    auto fail = [error](std::string reason) -> std::unique_ptr<SdlAudioBackend> {
        if (error != nullptr) *error = std::move(reason);
        return nullptr;
    };
    if (deviceHeld) return fail("the audio device is already open");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("SDL audio: ") + SDL_GetError());
    if (Mix_OpenAudioDevice(kDeviceFrequency, MIX_DEFAULT_FORMAT, 2, kDeviceChunkSamples, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        std::string reason = std::string("SDL_mixer: ") + Mix_GetError();
        // Undone by hand, because no Impl exists yet whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        return fail(std::move(reason));
    }
    deviceHeld = true;
    auto impl = std::make_unique<Impl>();  // from here on, its destructor closes the device
    const char* driver = SDL_GetCurrentAudioDriver();
    impl->driver = driver != nullptr ? driver : "";
    // The flags above let the device open with another rate or channel count, so the actual values
    // are read back; Convert aims at these.
    Mix_QuerySpec(&impl->frequency, &impl->format, &impl->channelCount);
    impl->channels.resize(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)));
    return std::make_unique<SdlAudioBackend>(Key{}, std::move(impl));
}

SdlAudioBackend::SdlAudioBackend(Key, std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlAudioBackend::~SdlAudioBackend() = default;

// Rounds to the nearest step of 0 to 128: 0.5 gives 64, and gains above 1 count as 1.
int SdlAudioBackend::MixerVolume(float gain) {
    if (!(gain > 0)) return 0;  // NaN included
    return static_cast<int>(std::lround(std::min(gain, 1.0f) * MIX_MAX_VOLUME));
}

AudioVoice SdlAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip,
                                 const AudioPlayback& playback) {
    // Pitches 1.001 and 1.004 both become 100 steps and share a conversion. At least one step is
    // kept, as 0 would make the source frequency 0.
    const int pitchSteps = std::max(1, static_cast<int>(std::lround(playback.pitch / kPitchStep)));
    Impl::Converted* converted = impl_->Convert(clip, pitchSteps);
    if (converted == nullptr) return 0;
    // Chosen after the conversion, which may itself halt channels when it replaces an outdated
    // one.
    const int channel = impl_->FreeChannel();
    if (channel < 0) {
        if (!impl_->warnedFull) {
            Log::Warning("[WARNING] Audio: all " + std::to_string(kMaxChannels) +
                         " mixer channels are busy; sounds are dropped until one is free");
            impl_->warnedFull = true;
        }
        return 0;
    }
    // Silent until set up, so a sound started while paused is not heard for one mixing pass.
    Mix_Volume(channel, 0);
    // The last argument counts repeats: -1 loops without end, 0 plays once.
    if (Mix_PlayChannel(channel, converted->chunk, playback.loop ? -1 : 0) < 0) {
        Log::Warning("[WARNING] Audio: cannot play clip '" + clip->name() + "': " + Mix_GetError());
        return 0;
    }
    // A pause holds only the channels playing at that moment, so a sound started later has to be
    // held by itself. Mix_Resume(-1) then lets it go with the others.
    if (impl_->paused) PauseChannels(channel);
    const AudioVoice voice = NextVoice();
    impl_->channels[static_cast<size_t>(channel)] = {voice, playback.volume, converted};
    impl_->ApplyVolume(channel);
    return voice;
}

void SdlAudioBackend::Stop(AudioVoice voice) {
    const int channel = impl_->Find(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    impl_->channels[static_cast<size_t>(channel)] = {};
}

void SdlAudioBackend::StopAll() {
    Mix_HaltChannel(-1);
    // Clearing the table makes every old voice number unknown and leaves no conversion marked as
    // in use.
    std::fill(impl_->channels.begin(), impl_->channels.end(), Impl::Channel{});
}

bool SdlAudioBackend::IsPlaying(AudioVoice voice) const {
    return impl_->Find(voice) >= 0;
}

void SdlAudioBackend::SetVolume(AudioVoice voice, float volume) {
    const int channel = impl_->Find(voice);
    if (channel < 0) return;
    impl_->channels[static_cast<size_t>(channel)].volume = volume;
    impl_->ApplyVolume(channel);
}

void SdlAudioBackend::SetMasterVolume(float volume) {
    impl_->master = volume;
    // Channels without a voice can be skipped, as Play sets their volume when they are next used.
    for (size_t i = 0; i < impl_->channels.size(); ++i) {
        if (impl_->channels[i].voice != 0) impl_->ApplyVolume(static_cast<int>(i));
    }
}

void SdlAudioBackend::SetPaused(bool paused) {
    // AudioSystem sends the pause along with every volume change, so a call with the state already
    // in force is common and leaves the channels alone.
    if (paused == impl_->paused) return;
    impl_->paused = paused;
    if (paused) {
        PauseChannels(-1);
    } else {
        Mix_Resume(-1);
    }
}

// The mixer keeps its own time, so the frame's seconds are not needed. Ended channels are cleared
// first, because a leftover pointer would make a conversion look in use in the sweep that follows.
void SdlAudioBackend::Advance(float /*unscaledSeconds*/) {
    for (size_t i = 0; i < impl_->channels.size(); ++i) {
        if (impl_->channels[i].voice != 0 && Mix_Playing(static_cast<int>(i)) == 0) impl_->channels[i] = {};
    }
    // Conversions of clips nobody holds any more go once no channel plays them.
    for (auto it = impl_->cache.begin(); it != impl_->cache.end();) {
        Impl::Converted* converted = it->second.get();
        const bool inUse =
            std::any_of(impl_->channels.begin(), impl_->channels.end(),
                        [converted](const Impl::Channel& c) { return c.converted == converted; });
        // Both conditions are needed: a clip nobody holds may still be sounding, and a clip still
        // held may be played again. The chunk is freed explicitly, since erasing the entry would
        // not do it.
        if (converted->clip.expired() && !inUse) {
            Mix_FreeChunk(converted->chunk);
            it = impl_->cache.erase(it);
        } else {
            ++it;
        }
    }
}

const std::string& SdlAudioBackend::driver() const {
    return impl_->driver;
}
int SdlAudioBackend::deviceFrequency() const {
    return impl_->frequency;
}
int SdlAudioBackend::deviceChannels() const {
    return impl_->channelCount;
}
int SdlAudioBackend::mixerChannelCount() const {
    return static_cast<int>(impl_->channels.size());
}
int SdlAudioBackend::convertedClipCount() const {
    return static_cast<int>(impl_->cache.size());
}
// Reads the level from the mixer itself, master volume included; passing -1 to Mix_Volume asks
// without changing anything.
int SdlAudioBackend::MixerVolumeOf(AudioVoice voice) const {
    const int channel = impl_->Find(voice);
    return channel < 0 ? -1 : Mix_Volume(channel, -1);
}

}  // namespace engine
