// A sound held in memory: interleaved samples in [-1, 1] at a sample rate, which sources play and
// backends convert to what the device wants.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // Limits of a clip.
    static constexpr int kMaxChannels = 8;
    static constexpr int kMinFrequency = 8000;    // Hz
    static constexpr int kMaxFrequency = 192000;  // Hz
    static constexpr int kMaxLengthSeconds = 300;
    // Interleaved samples at most: five minutes of 48 kHz stereo, about 110 MB.
    static constexpr int64_t kMaxTotalSamples = int64_t{48000} * 2 * kMaxLengthSeconds;

    // A silent clip of `lengthSamples` samples per channel, `channels` interleaved channels, at
    // `frequency` samples per second. Null, with a "[WARNING]", when a size is out of the limits
    // above.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // Samples per second, per channel.
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Samples per channel.
    int samples() const { return samples_; }
    // Seconds of sound at pitch 1.
    float length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }

    // Every sample, channels interleaved; samples() * channels() values in [-1, 1].
    std::span<const float> data() const { return data_; }
    // Writes interleaved samples starting at sample `offsetSamples` (per channel). Values are
    // clamped into [-1, 1] and a NaN becomes silence. False, with a "[WARNING]" and nothing
    // written, when the data does not fit in the clip or is not a whole number of frames.
    bool SetData(std::span<const float> samples, int offsetSamples = 0);
    // The same from 16-bit samples (-32768 to 32767 cover [-1, 1]).
    bool SetData(std::span<const int16_t> samples, int offsetSamples = 0);
    // Every sample as 16-bit, rounded.
    std::vector<int16_t> ToPcm16() const;

    // Unique for the process, never reused: what a backend's cache of converted clips keys on.
    uint64_t id() const { return id_; }
    // Grows with every SetData, so a cache knows its conversion is stale.
    uint32_t revision() const { return revision_; }

  private:
    struct Key {};

  public:
    // Through Create only, which checks the sizes.
    AudioClip(Key, std::string name, int lengthSamples, int channels, int frequency);

  private:
    bool CheckWrite(size_t count, int offsetSamples) const;

    std::string name_;
    int frequency_;
    int channels_;
    int samples_;
    std::vector<float> data_;
    uint64_t id_;
    uint32_t revision_ = 0;
};

}  // namespace engine
