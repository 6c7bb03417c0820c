#include "engine/audio/AudioClipFactory.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * math::kPi;

// The factory's own small generator, so making a sound never moves the game's shared random stream
// and a seed gives the same samples on every platform (the standard distributions do not).
class NoiseSource {
  public:
    explicit NoiseSource(uint32_t seed) {
        // splitmix32 scrambles neighbouring seeds apart and never leaves xorshift at zero.
        uint32_t z = seed + 0x9E3779B9u;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        state_ = (z ^ (z >> 16)) | 1u;
    }
    // Uniform in [-1, 1].
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    // Uniform in [1 - spread, 1 + spread]: a slight detune.
    float Around(float spread) { return 1.0f + spread * Next(); }

  private:
    uint32_t state_;
};

// A mono buffer that voices are mixed into.
class Mix {
  public:
    Mix(float seconds, int frequency)
        : frequency_(static_cast<float>(frequency)),
          samples_(static_cast<size_t>(std::lround(seconds * static_cast<float>(frequency))), 0.0f) {}

    float seconds(size_t i) const { return static_cast<float>(i) / frequency_; }
    size_t size() const { return samples_.size(); }

    // A sine partial starting at `start` seconds that glides from `fromHz` to `toHz` with a time
    // constant of `glide` seconds, rising in `attack` seconds and decaying with time constant
    // `decay` seconds.
    void Tone(float start, float fromHz, float toHz, float glide, float amplitude, float attack,
              float decay) {
        double phase = 0;
        for (size_t i = FirstSample(start); i < samples_.size(); ++i) {
            const float t = seconds(i) - start;
            const float hz = toHz + (fromHz - toHz) * std::exp(-t / glide);
            phase += static_cast<double>(kTwoPi * hz / frequency_);
            samples_[i] += amplitude * Envelope(t, attack, decay) * static_cast<float>(std::sin(phase));
        }
    }
    void Tone(float start, float hz, float amplitude, float attack, float decay) {
        Tone(start, hz, hz, 1.0f, amplitude, attack, decay);
    }

    // Noise from `start` seconds, decaying with time constant `decay`. `brightness` 0 keeps it
    // dull (a one-pole low-pass), 1 leaves only the hiss (the same filter's high-pass remainder).
    void Noise(NoiseSource& noise, float start, float amplitude, float decay, float cutoffHz,
               float brightness) {
        const float k = 1.0f - std::exp(-kTwoPi * cutoffHz / frequency_);
        float low = 0;
        for (size_t i = FirstSample(start); i < samples_.size(); ++i) {
            const float t = seconds(i) - start;
            const float white = noise.Next();
            low += k * (white - low);
            const float shaped = math::LerpUnclamped(low, white - low, brightness);
            samples_[i] += amplitude * std::exp(-t / decay) * shaped;
        }
    }

    // Peak normalised to `peak`, and the last few milliseconds faded so the end never clicks.
    std::vector<float> Finish(float peak) {
        const size_t fade = std::min(samples_.size(), static_cast<size_t>(frequency_ * 0.004f) + 1);
        for (size_t i = 0; i < fade; ++i)
            samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        float highest = 0;
        for (float s : samples_)
            highest = std::max(highest, std::abs(s));
        if (highest > 0) {
            const float gain = peak / highest;
            for (float& s : samples_)
                s = std::clamp(s * gain, -1.0f, 1.0f);
        }
        return std::move(samples_);
    }

  private:
    size_t FirstSample(float start) const {
        return static_cast<size_t>(std::max(0.0f, std::ceil(start * frequency_)));
    }
    static float Envelope(float t, float attack, float decay) {
        const float rise = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
        return rise * std::exp(-t / decay);
    }

    float frequency_;
    std::vector<float> samples_;
};

// A pick hitting rock: the hiss of the impact over a knock that drops in pitch, with a faint
// metallic ring from the bit.
void MakeDrillHit(Mix& mix, NoiseSource& noise) {
    const float body = 150.0f * noise.Around(0.08f);
    mix.Noise(noise, 0.0f, 0.9f, 0.004f, 2500.0f, 1.0f);
    mix.Noise(noise, 0.0f, 0.35f, 0.020f, 900.0f, 0.0f);
    mix.Tone(0.0f, body * 1.7f, body, 0.012f, 0.8f, 0.001f, 0.035f);
    mix.Tone(0.0f, body * 2.43f, 0.25f, 0.001f, 0.018f);
    mix.Tone(0.0f, 3150.0f * noise.Around(0.05f), 0.08f, 0.0005f, 0.030f);
}

// A till: the rattle of the drawer ("cha"), then two bell-like chimes a fourth apart ("ching").
// Bell partials sit at inharmonic ratios, the higher ones dying first.
void MakeSale(Mix& mix, NoiseSource& noise) {
    mix.Noise(noise, 0.0f, 0.5f, 0.025f, 3000.0f, 0.85f);
    const float detune = noise.Around(0.01f);
    const float chimes[][2] = {{0.030f, 1568.0f}, {0.160f, 2093.0f}};  // start (s), G6 then C7 (Hz)
    for (const auto& chime : chimes) {
        const float start = chime[0];
        const float hz = chime[1] * detune;
        mix.Tone(start, hz, 0.55f, 0.002f, 0.20f);
        mix.Tone(start, hz * 2.76f, 0.22f, 0.001f, 0.09f);
        mix.Tone(start, hz * 5.40f, 0.10f, 0.001f, 0.04f);
        mix.Noise(noise, start, 0.12f, 0.006f, 5000.0f, 1.0f);
    }
}

// A press: a short bright tick over a soft thump.
void MakeButtonClick(Mix& mix, NoiseSource& noise) {
    mix.Tone(0.0f, 1800.0f * noise.Around(0.03f), 0.7f, 0.0005f, 0.006f);
    mix.Tone(0.0f, 420.0f, 0.5f, 0.001f, 0.010f);
    mix.Noise(noise, 0.0f, 0.3f, 0.0015f, 4000.0f, 1.0f);
}

// The classic pickup: a short note and a higher, longer one, with a touch of odd harmonics so it
// reads as bright even on a phone speaker.
void MakeCoinPickup(Mix& mix, NoiseSource& noise) {
    const float detune = noise.Around(0.01f);
    const float notes[][3] = {{0.0f, 987.77f, 0.030f}, {0.070f, 1318.51f, 0.090f}};  // start, B5 / E6, decay
    for (const auto& note : notes) {
        const float hz = note[1] * detune;
        for (int harmonic = 1; harmonic <= 5; harmonic += 2)
            mix.Tone(note[0], hz * static_cast<float>(harmonic), 0.6f / static_cast<float>(harmonic), 0.002f,
                     note[2]);
    }
}

}  // namespace

float AudioClipFactory::LengthOf(ProceduralSound sound) {
    switch (sound) {
        case ProceduralSound::DrillHit:
            return 0.16f;
        case ProceduralSound::Sale:
            return 0.75f;
        case ProceduralSound::ButtonClick:
            return 0.045f;
        case ProceduralSound::CoinPickup:
            return 0.30f;
    }
    return 0.1f;
}

std::shared_ptr<AudioClip> AudioClipFactory::Create(ProceduralSound sound, uint32_t seed, int frequency) {
    const float seconds = LengthOf(sound);
    const int samples = static_cast<int>(std::lround(seconds * static_cast<float>(frequency)));
    std::shared_ptr<AudioClip> clip = AudioClip::Create(std::string(ToString(sound)), samples, 1, frequency);
    if (!clip) return nullptr;

    Mix mix(seconds, frequency);
    NoiseSource noise(seed);
    switch (sound) {
        case ProceduralSound::DrillHit:
            MakeDrillHit(mix, noise);
            break;
        case ProceduralSound::Sale:
            MakeSale(mix, noise);
            break;
        case ProceduralSound::ButtonClick:
            MakeButtonClick(mix, noise);
            break;
        case ProceduralSound::CoinPickup:
            MakeCoinPickup(mix, noise);
            break;
    }
    const std::vector<float> samplesMade = mix.Finish(kPeak);
    clip->SetData(std::span<const float>(samplesMade));
    return clip;
}

std::shared_ptr<AudioClip> AudioClipFactory::Create(std::string_view name, uint32_t seed, int frequency) {
    const std::optional<ProceduralSound> sound = ProceduralSoundFromName(name);
    if (!sound) {
        Log::Warning("[WARNING] AudioClipFactory: no procedural sound named '" + std::string(name) +
                     "' (DrillHit, Sale, ButtonClick, CoinPickup); no clip");
        return nullptr;
    }
    return Create(*sound, seed, frequency);
}

}  // namespace engine
