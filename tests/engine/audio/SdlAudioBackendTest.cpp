/*
 * Runs the SDL_mixer backend on SDL's dummy driver, playing through AudioSystem and reading counts
 * and volumes from the backend itself. Most tests first open the device, and skip if even the
 * dummy driver refuses. Playing voices advance on the device's clock rather than on engine frames,
 * so a test that needs one to end polls against a real-time deadline. The driver is picked by an
 * environment variable, which has to be set before the device opens; the fixture removes it again
 * after closing the device.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/AudioClipFactory.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/audio/AudioTestFixture.h"

using namespace engine;
using audio_test::AudioTest;

namespace {

// CI has no sound card: SDL's dummy driver mixes into nothing, on its own clock, like a device.
class SdlAudioTest : public AudioTest {
  protected:
    // The fixture is built before the test body runs, so the variable is in place when Open() is
    // called. The last argument makes it replace a value inherited from the shell.
    SdlAudioTest() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    ~SdlAudioTest() override {
        // A derived destructor runs before its base's, so the engine behind audio() still exists
        // here.
        audio().CloseDevice();
        unsetenv("SDL_AUDIODRIVER");
    }

    // Opens the device, or says why the test cannot run.
    bool Open() {
        // This capture lasts only for the call. Tests that count warnings make their own
        // afterwards, so messages from opening stay out of their counts.
        LogCapture log;
        if (audio().OpenDevice()) return true;
        skipReason_ = log.entries().empty() ? "no message" : log.entries().back().message;
        return false;
    }
    // A reference cast throws std::bad_cast on a mismatch, so this may only be called while the
    // device is open and not when the null backend is in place.
    SdlAudioBackend& device() { return dynamic_cast<SdlAudioBackend&>(audio().backend()); }

    // Waits up to `seconds` of real time for `voice` to end.
    bool WaitUntilDone(AudioVoice voice, double seconds) {
        // The steady clock is used so that a change of system time cannot shorten or stretch the
        // wait.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (audio().IsPlaying(voice)) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::string skipReason_;
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and let the test body run on.
#define OPEN_OR_SKIP() \
    if (!Open()) GTEST_SKIP() << "even SDL's dummy audio driver cannot open: " << skipReason_

}  // namespace

TEST_F(SdlAudioTest, OpensOnTheDummyDriverPlaysAClipAndClosesCleanly) {
    OPEN_OR_SKIP();
    EXPECT_TRUE(audio().deviceOpen());
    EXPECT_EQ(audio().backend().name(), "SDL_mixer");
    EXPECT_EQ(device().driver(), "dummy");
    EXPECT_GT(device().deviceFrequency(), 0);
    EXPECT_GT(device().deviceChannels(), 0);
    EXPECT_EQ(device().mixerChannelCount(), SdlAudioBackend::kInitialChannels);

    LogCapture log;
    auto clip = AudioClipFactory::DrillHit();
    const AudioVoice voice = audio().Play(clip, 0.8f);
    // Zero is the voice id for a sound that did not start, and nothing below means anything
    // without a real voice.
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(audio().IsPlaying(voice));
    EXPECT_TRUE(WaitUntilDone(voice, 3.0)) << "a 0.16 s clip ends on the device's clock";
    EXPECT_FALSE(log.Contains("[WARNING]"));

    audio().CloseDevice();
    EXPECT_FALSE(audio().deviceOpen());
    EXPECT_EQ(audio().backend().name(), "null");
    // The device already opened once in this test, so a refusal now is a failure and not a reason
    // to skip.
    ASSERT_TRUE(Open()) << "the device can be opened again after closing: " << skipReason_;
}

// The first two plays differ only in volume and share one conversion; pitch 1.5 adds the second.
TEST_F(SdlAudioTest, EachClipIsConvertedOncePerPitchAndLetGoWithTheClip) {
    OPEN_OR_SKIP();
    auto clip = AudioClipFactory::Sale();
    audio().Play(clip, 1);
    audio().Play(clip, 0.5f);
    EXPECT_EQ(device().convertedClipCount(), 1);
    audio().Play(clip, 1, 1.5f);
    EXPECT_EQ(device().convertedClipCount(), 2) << "another pitch is another conversion";

    // The voices are stopped and the test's own reference dropped before the Render phase, which
    // is run by hand because no frame loop turns here. The count is read only after that phase.
    audio().StopAll();
    clip.reset();
    audio().RunPhase(FramePhase::Render);
    EXPECT_EQ(device().convertedClipCount(), 0) << "nobody holds the clip any more";
}

TEST_F(SdlAudioTest, ANewWriteToAClipIsConvertedAgain) {
    OPEN_OR_SKIP();
    auto clip = MakeClip("tone", 0.2f);
    // Looping keeps this voice from running out by itself, so its end further down can only come
    // from the rewrite of the clip.
    const AudioVoice first = audio().Play(clip, 1, 1, true);
    ASSERT_TRUE(audio().IsPlaying(first));
    // MakeClip builds mono clips, so the sample count is also the number of floats to write.
    std::vector<float> louder(static_cast<size_t>(clip->samples()), 0.75f);
    clip->SetData(std::span<const float>(louder));
    const AudioVoice second = audio().Play(clip, 1, 1, true);
    EXPECT_TRUE(audio().IsPlaying(second));
    EXPECT_FALSE(audio().IsPlaying(first)) << "the stale conversion went, and its voice with it";
    EXPECT_EQ(device().convertedClipCount(), 1);
}

TEST_F(SdlAudioTest, StopPauseAndLoopActOnTheVoices) {
    OPEN_OR_SKIP();
    auto clip = MakeClip("tone", 0.05f);
    const AudioVoice looping = audio().Play(clip, 1, 1, true);
    const AudioVoice other = audio().Play(clip, 1);
    ASSERT_NE(looping, 0u);
    ASSERT_NE(other, 0u);
    audio().Stop(other);
    EXPECT_FALSE(audio().IsPlaying(other));
    EXPECT_TRUE(audio().IsPlaying(looping));

    AudioListener::setPause(true);
    const AudioVoice held = audio().Play(clip, 1);
    // The sleep is four times the clip's length, so a clip that kept running during the pause
    // would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(audio().IsPlaying(held)) << "a 50 ms clip started while paused waits";
    AudioListener::setPause(false);
    EXPECT_TRUE(WaitUntilDone(held, 3.0));
    EXPECT_TRUE(audio().IsPlaying(looping)) << "a loop goes on";
    audio().Stop(looping);
    EXPECT_FALSE(audio().IsPlaying(looping));
}

// The expected steps are voice volume times master volume times 128: 0.5 * 0.5 gives 32, raising
// the master to 1 gives 64, and raising the voice to 1 gives 128.
TEST_F(SdlAudioTest, ChannelVolumesCarryTheVoiceAndTheMasterVolume) {
    OPEN_OR_SKIP();
    auto clip = MakeClip("tone", 0.5f);
    AudioListener::setVolume(0.5f);
    const AudioVoice voice = audio().Play(clip, 0.5f, 1, true);
    EXPECT_EQ(device().MixerVolumeOf(voice), 32);
    AudioListener::setVolume(1);
    EXPECT_EQ(device().MixerVolumeOf(voice), 64) << "the master volume reaches a playing voice";
    audio().SetVolume(voice, 1);
    EXPECT_EQ(device().MixerVolumeOf(voice), 128);

    AudioListener::setPause(true);
    const AudioVoice held = audio().Play(clip, 0.25f);
    EXPECT_EQ(device().MixerVolumeOf(held), 32) << "a voice started while paused gets its volume back";
    AudioListener::setVolume(0);
    EXPECT_EQ(device().MixerVolumeOf(voice), 0);
    EXPECT_EQ(device().MixerVolumeOf(held), 0);
    // Voice 0 names no voice and answers -1, which keeps it apart from a real voice at volume 0.
    EXPECT_EQ(device().MixerVolumeOf(0), -1);
}

TEST_F(SdlAudioTest, BusyChannelsGrowTheMixerUpToItsLimit) {
    OPEN_OR_SKIP();
    auto clip = MakeClip("tone", 1.0f);
    // Looping voices hold their channels, so the one extra play finds them all busy and the mixer
    // doubles.
    for (int i = 0; i < SdlAudioBackend::kInitialChannels + 1; ++i)
        ASSERT_NE(audio().Play(clip, 1, 1, true), 0u) << i;
    EXPECT_EQ(device().mixerChannelCount(), 2 * SdlAudioBackend::kInitialChannels);

    // Continues from the index where the first loop stopped, so that exactly kMaxChannels voices
    // are held when the next play is refused.
    for (int i = SdlAudioBackend::kInitialChannels + 1; i < SdlAudioBackend::kMaxChannels; ++i)
        ASSERT_NE(audio().Play(clip, 1, 1, true), 0u) << i;
    LogCapture log;
    EXPECT_EQ(audio().Play(clip, 1, 1, true), 0u);
    EXPECT_EQ(audio().Play(clip, 1, 1, true), 0u);
    EXPECT_EQ(log.Count("[WARNING] Audio: all"), 1) << "said once, not for every dropped sound";
    audio().StopAll();
    EXPECT_NE(audio().Play(clip, 1), 0u) << "a freed channel takes sounds again";
}

TEST_F(SdlAudioTest, SourcesPlayThroughTheDevice) {
    OPEN_OR_SKIP();
    AudioSource* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->setClip(MakeClip("tone", 0.5f));
    source->setLoop(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(AudioClipFactory::ButtonClick(), 0.5f);
    AudioListener::setVolume(0.5f);
    source->setVolume(0.2f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SdlAudioTest, AnotherOpenWhileTheDeviceIsHeldFails) {
    OPEN_OR_SKIP();
    std::string reason;
    // The static Open refuses a second device and gives its reason, while OpenDevice on the system
    // that already holds the device reports success.
    EXPECT_EQ(SdlAudioBackend::Open(&reason), nullptr);
    EXPECT_NE(reason.find("already open"), std::string::npos) << reason;
    EXPECT_TRUE(audio().OpenDevice()) << "the system's own device counts as open";
}

TEST_F(SdlAudioTest, ADeviceThatCannotOpenWarnsOnceAndKeepsTheNullBackend) {
    // Replaces the fixture's dummy driver. The test calls OpenDevice directly because failure is
    // the expected result here, not a cause to skip.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    EXPECT_FALSE(audio().OpenDevice());
    EXPECT_EQ(log.Count("[WARNING]"), 1);
    EXPECT_TRUE(log.Contains("[WARNING] Audio: no sound device"));
    EXPECT_FALSE(audio().deviceOpen());
    EXPECT_EQ(audio().backend().name(), "null");
    audio().Play(AudioClipFactory::ButtonClick(), 1);
    EXPECT_EQ(recorded().played().size(), 1u) << "the game goes on, silently";
}

TEST(SdlAudioBackend, GainsMapOntoTheMixerVolumeSteps) {
    struct Case {
        float gain;
        int steps;
    };
    // Gains outside 0 to 1 are clamped, so -1 gives 0 and 2 gives 128. NaN needs its own case
    // because it compares false with every bound, and converting it to an integer is undefined.
    for (const Case& c : {Case{0, 0}, Case{1, 128}, Case{0.5f, 64}, Case{-1, 0}, Case{2, 128},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{0.25f, 32}}) {
        EXPECT_EQ(SdlAudioBackend::MixerVolume(c.gain), c.steps) << c.gain;
    }
}
