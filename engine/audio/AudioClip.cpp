/*
 * Builds in-memory sounds within fixed size limits and converts samples on the way in and out.
 * Create checks the sizes before the buffer is allocated, and the buffer keeps its length from
 * then on. Both SetData forms pass the same bounds check, clean each value and raise the revision.
 * That keeps data_ within [-1, 1], which ToPcm16 relies on.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::atomic<uint64_t> nextClipId{1};

// NaN needs its own test because std::clamp would pass it through; infinities do clamp to -1 or 1.
float CleanSample(float v) {
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    const bool channelsOk = channels >= 1 && channels <= kMaxChannels;
    const bool frequencyOk = frequency >= kMinFrequency && frequency <= kMaxFrequency;
    // The total cap can bite before the 300 seconds do: 8 channels at 48000 Hz may hold 28800000 /
    // 8 = 3600000 samples each, which is 75 seconds.
    const bool lengthOk =
        lengthSamples >= 1 && frequencyOk && channelsOk &&
        static_cast<int64_t>(lengthSamples) <= static_cast<int64_t>(frequency) * kMaxLengthSeconds &&
        static_cast<int64_t>(lengthSamples) * channels <= kMaxTotalSamples;
    if (!channelsOk || !frequencyOk || !lengthOk) {
        Log::Warning("[WARNING] AudioClip.Create '" + name + "': " + std::to_string(lengthSamples) +
                     " samples, " + std::to_string(channels) + " channels at " + std::to_string(frequency) +
                     " Hz is out of range (1 to 8 channels, 8000 to 192000 Hz, up to 300 s and five minutes "
                     "of 48 kHz stereo); no clip");
        return nullptr;
    }
    return std::make_shared<AudioClip>(Key{}, std::move(name), lengthSamples, channels, frequency);
}

AudioClip::AudioClip(Key, std::string name, int lengthSamples, int channels, int frequency)
    : name_(std::move(name)),
      frequency_(frequency),
      channels_(channels),
      samples_(lengthSamples),
      data_(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f),
      id_(nextClipId.fetch_add(1)) {}

bool AudioClip::CheckWrite(size_t count, int offsetSamples) const {
    const size_t channels = static_cast<size_t>(channels_);
    // The sign is tested before the cast, as a negative offset would turn into a huge size_t. For
    // 100 stereo samples (200 values), 20 values at offset 90 end at 90 * 2 + 20 = 200 and fit; 22
    // do not, and 21 would split a frame.
    const bool fits = offsetSamples >= 0 && count % channels == 0 &&
                      static_cast<size_t>(offsetSamples) * channels + count <= data_.size();
    if (!fits) {
        Log::Warning("[WARNING] AudioClip.SetData '" + name_ + "': " + std::to_string(count) +
                     " values at sample " + std::to_string(offsetSamples) + " do not fit " +
                     std::to_string(samples_) + " samples of " + std::to_string(channels_) +
                     " channels; nothing written");
    }
    return fits;
}

bool AudioClip::SetData(std::span<const float> samples, int offsetSamples) {
    if (!CheckWrite(samples.size(), offsetSamples)) return false;
    const size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
    std::transform(samples.begin(), samples.end(), data_.begin() + static_cast<ptrdiff_t>(start),
                   CleanSample);
    // Raised only after a write, so a refused one leaves cached conversions valid.
    ++revision_;
    return true;
}

bool AudioClip::SetData(std::span<const int16_t> samples, int offsetSamples) {
    if (!CheckWrite(samples.size(), offsetSamples)) return false;
    const size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
    // -32768 maps a hair below -1 and is clamped, so both ends of the range are full scale.
    std::transform(samples.begin(), samples.end(), data_.begin() + static_cast<ptrdiff_t>(start),
                   [](int16_t s) { return CleanSample(static_cast<float>(s) / 32767.0f); });
    ++revision_;
    return true;
}

std::vector<int16_t> AudioClip::ToPcm16() const {
    std::vector<int16_t> out(data_.size());
    // No clamp is needed, since values in [-1, 1] scale to at most 32767 either way. An input of
    // -32768 therefore comes back as -32767.
    std::transform(data_.begin(), data_.end(), out.begin(),
                   [](float v) { return static_cast<int16_t>(std::lround(v * 32767.0f)); });
    return out;
}

}  // namespace engine
