// Builds the game's sound effects from code: deterministic for a seed (the seed only varies the
// noise and a slight detune), mono, peaks normalised a little under full scale.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ProceduralSound.h"

namespace engine {

class AudioClipFactory {
  public:
    static constexpr uint32_t kDefaultSeed = 1;
    static constexpr int kDefaultFrequency = 44100;  // Hz
    // Highest absolute sample of a made clip.
    static constexpr float kPeak = 0.89f;

    // Null, with a "[WARNING]", for a frequency outside AudioClip's limits.
    static std::shared_ptr<AudioClip> Create(ProceduralSound sound, uint32_t seed = kDefaultSeed,
                                             int frequency = kDefaultFrequency);
    // By the sound's name (see ProceduralSound.h); null, with a "[WARNING]", for an unknown one.
    static std::shared_ptr<AudioClip> Create(std::string_view name, uint32_t seed = kDefaultSeed,
                                             int frequency = kDefaultFrequency);

    static std::shared_ptr<AudioClip> DrillHit(uint32_t seed = kDefaultSeed,
                                               int frequency = kDefaultFrequency) {
        return Create(ProceduralSound::DrillHit, seed, frequency);
    }
    static std::shared_ptr<AudioClip> Sale(uint32_t seed = kDefaultSeed, int frequency = kDefaultFrequency) {
        return Create(ProceduralSound::Sale, seed, frequency);
    }
    static std::shared_ptr<AudioClip> ButtonClick(uint32_t seed = kDefaultSeed,
                                                  int frequency = kDefaultFrequency) {
        return Create(ProceduralSound::ButtonClick, seed, frequency);
    }
    static std::shared_ptr<AudioClip> CoinPickup(uint32_t seed = kDefaultSeed,
                                                 int frequency = kDefaultFrequency) {
        return Create(ProceduralSound::CoinPickup, seed, frequency);
    }

    // Seconds of each sound, whatever the seed.
    static float LengthOf(ProceduralSound sound);
};

}  // namespace engine
