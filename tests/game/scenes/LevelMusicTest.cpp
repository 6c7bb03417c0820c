// The level's background loop: made the same way every time, a whole number of samples that runs
// into its own start without a seam or a gap, played looped on a source of its own, and silenced
// by the music toggle (for the levels loaded later too) while the effects go on.
#include "game/scenes/LevelMusic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipFactory.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/audio/AudioTestFixture.h"

using game::LevelMusic;

namespace {

float Rms(std::span<const float> samples) {
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

TEST(LevelMusicLoopTest, TheLoopIsTheSameEveryTimeAndRunsIntoItsStartWithoutASeamOrAGap) {
    for (const int frequency : {8000, LevelMusic::kFrequency, 44100}) {
        SCOPED_TRACE(frequency);
        const auto clip = LevelMusic::MakeLoop(frequency);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), LevelMusic::kClipName);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), frequency);
        EXPECT_EQ(clip->samples(), std::lround(LevelMusic::kLoopSeconds * static_cast<float>(frequency)));
        const std::span<const float> s = clip->data();
        const auto again = LevelMusic::MakeLoop(frequency);
        EXPECT_TRUE(std::equal(s.begin(), s.end(), again->data().begin(), again->data().end()));

        float peak = 0;
        for (float v : s)
            peak = std::max(peak, std::abs(v));
        EXPECT_NEAR(peak, LevelMusic::kPeak, 1e-3f);

        // Across the loop point the wave moves no more than it does on either side of it.
        const size_t n = s.size();
        const float across = std::abs(s[0] - s[n - 1]);
        const float beside = std::max(std::abs(s[1] - s[0]), std::abs(s[n - 1] - s[n - 2]));
        EXPECT_LE(across, 2 * beside + 1e-4f);
        // And the music does not fade out and in around it: its ends are about as loud as the rest.
        const size_t quarter = static_cast<size_t>(frequency / 4);
        const float whole = Rms(s);
        EXPECT_GT(Rms(s.first(quarter)), 0.4f * whole);
        EXPECT_GT(Rms(s.last(quarter)), 0.4f * whole);
    }
}

TEST(LevelMusicLoopTest, AFrequencyTheClipsCannotHoldMakesNoLoop) {
    for (const int frequency :
         {0, -1, engine::AudioClip::kMinFrequency - 1, engine::AudioClip::kMaxFrequency + 1}) {
        SCOPED_TRACE(frequency);
        engine::LogCapture log;
        EXPECT_EQ(LevelMusic::MakeLoop(frequency), nullptr);
        EXPECT_TRUE(log.Contains("[WARNING]"));
    }
}

class LevelMusicTest : public audio_test::AudioTest {
  protected:
    LevelMusicTest() { LevelMusic::SetMusicOn(true); }
    ~LevelMusicTest() override { LevelMusic::SetMusicOn(true); }

    LevelMusic* MakeMusic() { return engine::GameObject::Create("LevelMusic")->AddComponent<LevelMusic>(); }

    // The voices the loop was started on, in order.
    std::vector<engine::PlayedSound> LoopsPlayed() {
        std::vector<engine::PlayedSound> loops;
        for (const auto& sound : recorded().played())
            if (sound.clipName == LevelMusic::kClipName) loops.push_back(sound);
        return loops;
    }
    engine::AudioVoice LastLoop() {
        const auto loops = LoopsPlayed();
        return loops.empty() ? 0 : loops.back().voice;
    }
};

TEST_F(LevelMusicTest, TheLoopPlaysLoopedAndSoftOnASourceOfItsOwnAndGoesOnPastItsLength) {
    LevelMusic* music = MakeMusic();
    Step();
    const auto loops = LoopsPlayed();
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_TRUE(loops[0].loop);
    EXPECT_NEAR(loops[0].voiceVolume, music->volume, 1e-6f);
    ASSERT_NE(music->source(), nullptr);
    EXPECT_NE(music->source()->gameObject(), music->gameObject());
    EXPECT_EQ(music->gameObject()->GetComponent<engine::AudioSource>(), nullptr);
    // Three rounds of the loop later it still plays, on the same voice.
    Step(static_cast<int>(3 * LevelMusic::kLoopSeconds * 10), 0.1f);
    EXPECT_TRUE(recorded().IsPlaying(loops[0].voice));
    EXPECT_TRUE(music->source()->isPlaying());
    EXPECT_EQ(LoopsPlayed().size(), 1u);
    // The next level plays the very same clip: the loop is made once for the run.
    EXPECT_EQ(MakeMusic()->loop(), music->loop());
    EXPECT_EQ(music->source()->clip(), music->loop());
}

TEST_F(LevelMusicTest, TheMusicToggleSilencesTheLoopAndBringsItBackWhileTheEffectsPlayOn) {
    LevelMusic* music = MakeMusic();
    auto* effects = engine::GameObject::Create("LevelSounds")->AddComponent<engine::AudioSource>();
    Step();
    const engine::AudioVoice loop = LastLoop();
    ASSERT_NE(loop, 0u);
    recorded().Clear();
    struct Case {
        bool on;
        float heard;  // the loop's gain as a share of its volume
    };
    const Case cases[] = {{false, 0}, {false, 0}, {true, 1}, {false, 0}, {true, 1}, {true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.on);
        LevelMusic::SetMusicOn(c.on);
        Step();
        EXPECT_EQ(LevelMusic::musicOn(), c.on);
        // Muted, the loop goes on where it is, unheard, so switching back does not restart it.
        ASSERT_TRUE(recorded().IsPlaying(loop));
        EXPECT_NEAR(recorded().VolumeOf(loop), c.heard * music->volume, 1e-6f);
        EXPECT_TRUE(LoopsPlayed().empty()) << "the loop started again";
        effects->PlayOneShot(engine::AudioClipFactory::Sale());
        ASSERT_EQ(recorded().played().size(), 1u);
        EXPECT_GT(recorded().played()[0].voiceVolume, 0.5f) << "an effect silenced with the music";
        recorded().Clear();
    }
}

TEST_F(LevelMusicTest, ALevelLoadedWithTheMusicOffStartsSilentAndAReenabledOneFollowsTheToggle) {
    LevelMusic::SetMusicOn(false);
    LevelMusic* music = MakeMusic();
    Step();
    ASSERT_NE(LastLoop(), 0u);
    EXPECT_EQ(recorded().VolumeOf(LastLoop()), 0.0f);

    music->gameObject()->SetActive(false);
    const engine::AudioVoice stopped = LastLoop();
    EXPECT_FALSE(recorded().IsPlaying(stopped));
    LevelMusic::SetMusicOn(true);
    music->gameObject()->SetActive(true);
    Step();
    ASSERT_EQ(LoopsPlayed().size(), 2u) << "the loop did not start again with its object";
    EXPECT_TRUE(recorded().IsPlaying(LastLoop()));
    EXPECT_NEAR(recorded().VolumeOf(LastLoop()), music->volume, 1e-6f);
}

}  // namespace
