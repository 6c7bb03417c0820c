// A running engine whose audio plays on the null backend, with the master volume and pause put
// back to their defaults around every test.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "tests/support/EngineTest.h"

namespace audio_test {

class AudioTest : public testing_support::EngineTest {
  protected:
    AudioTest() { ResetListener(); }
    ~AudioTest() override { ResetListener(); }

    static void ResetListener() {
        engine::AudioListener::setVolume(1);
        engine::AudioListener::setPause(false);
    }

    engine::AudioSystem& audio() { return engine_.GetSystem<engine::AudioSystem>(); }
    engine::NullAudioBackend& recorded() {
        return dynamic_cast<engine::NullAudioBackend&>(audio().backend());
    }

    // A clip of `seconds` of a quiet constant tone, so it is not silent.
    static std::shared_ptr<engine::AudioClip> MakeClip(const char* name, float seconds,
                                                       int frequency = 8000) {
        const int samples = static_cast<int>(seconds * static_cast<float>(frequency));
        auto clip = engine::AudioClip::Create(name, samples, 1, frequency);
        std::vector<float> data(static_cast<size_t>(samples), 0.25f);
        clip->SetData(std::span<const float>(data));
        return clip;
    }
};

}  // namespace audio_test
