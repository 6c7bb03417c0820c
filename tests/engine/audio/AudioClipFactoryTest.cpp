/*
 * Generates each procedural sound and checks its samples by measurement instead of comparing them
 * with stored audio. Small helpers cut a time window out of a clip and measure its loudness or how
 * often the signal changes sign, which stands in for pitch. General tests run over a table of
 * sounds, and the tests for single sounds compare one window with another, so they hold for a
 * range of tunings. The rest cover seeds, sample rates, lookup by name and refused input.
 */
#include "engine/audio/AudioClipFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"

using namespace engine;

namespace {

// The general tests loop over this table, so a sound left out of it gets none of those checks.
const ProceduralSound kAll[] = {ProceduralSound::DrillHit, ProceduralSound::Sale,
                                ProceduralSound::ButtonClick, ProceduralSound::CoinPickup};

std::vector<float> Samples(const AudioClip& clip) {
    return {clip.data().begin(), clip.data().end()};
}

// The samples between two times, in seconds.
std::vector<float> Window(const AudioClip& clip, float from, float to) {
    // Times become sample indices by truncation: at 8000 Hz, 0.5 s is index 4000. The end is cut
    // to the clip's size, but the start is used as given, so it must lie inside the clip and not
    // after the end.
    const auto first = static_cast<size_t>(from * static_cast<float>(clip.frequency()));
    const auto last =
        std::min(clip.data().size(), static_cast<size_t>(to * static_cast<float>(clip.frequency())));
    return {clip.data().begin() + static_cast<ptrdiff_t>(first),
            clip.data().begin() + static_cast<ptrdiff_t>(last)};
}

// A sum and not an average, so it grows with the length of the window. Use Rms to compare the
// loudness of windows of different lengths.
float Energy(const std::vector<float>& s) {
    float sum = 0;
    for (float v : s)
        sum += v * v;
    return sum;
}

float Rms(const std::vector<float>& s) {
    // An empty window counts as silence, which avoids dividing zero by zero.
    return s.empty() ? 0.0f : std::sqrt(Energy(s) / static_cast<float>(s.size()));
}

// Sign changes per second: for a sound dominated by one tone, twice its frequency.
float CrossingRate(const AudioClip& clip, float from, float to) {
    // A 1000 Hz tone changes sign about 2000 times a second. Dividing by the window's length makes
    // windows of different lengths comparable; the window must not be empty.
    const std::vector<float> s = Window(clip, from, to);
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        // Zero counts as positive, so passing from negative through zero to positive is one
        // crossing, not two.
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    }
    return static_cast<float>(crossings) / (to - from);
}

}  // namespace

TEST(AudioClipFactory, EverySoundIsShortAudibleWithinFullScaleAndEndsQuiet) {
    for (ProceduralSound sound : kAll) {
        SCOPED_TRACE(std::string(ToString(sound)));
        auto clip = AudioClipFactory::Create(sound);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), ToString(sound));
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), AudioClipFactory::kDefaultFrequency);
        // A clip holds whole samples, so its length may differ from the nominal one by up to one
        // sample's duration.
        EXPECT_NEAR(clip->length(), AudioClipFactory::LengthOf(sound),
                    1.0f / AudioClipFactory::kDefaultFrequency);
        EXPECT_GE(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 1.0f);

        const std::vector<float> s = Samples(*clip);
        float peak = 0;
        for (float v : s) {
            // NaN has to be ruled out explicitly, because std::max would skip it here and the peak
            // would look normal.
            ASSERT_FALSE(std::isnan(v));
            ASSERT_LE(std::abs(v), 1.0f);
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_NEAR(peak, AudioClipFactory::kPeak, 1e-4f) << "normalised to the same loudness";
        EXPECT_GT(Rms(s), 0.05f) << "not silent";
        EXPECT_LT(std::abs(s.back()), 1e-3f) << "the last sample is faded out, so the end does not click";
    }
}

TEST(AudioClipFactory, TheSameSeedRepeatsAndAnotherSeedVaries) {
    for (ProceduralSound sound : kAll) {
        SCOPED_TRACE(std::string(ToString(sound)));
        // The seed alone decides the variation: equal seeds must give identical samples, compared
        // exactly and without tolerance.
        const std::vector<float> first = Samples(*AudioClipFactory::Create(sound, 42));
        const std::vector<float> again = Samples(*AudioClipFactory::Create(sound, 42));
        const std::vector<float> other = Samples(*AudioClipFactory::Create(sound, 43));
        EXPECT_EQ(first, again);
        ASSERT_EQ(first.size(), other.size()) << "the seed never changes the length";
        EXPECT_NE(first, other);
    }
}

TEST(AudioClipFactory, TheLengthFollowsTheSampleRate) {
    for (ProceduralSound sound : kAll) {
        // The duration is fixed in seconds, so at another rate the number of samples changes; the
        // tolerance is one sample at that rate.
        auto clip = AudioClipFactory::Create(sound, 7, 22050);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_NEAR(clip->length(), AudioClipFactory::LengthOf(sound), 1.0f / 22050) << ToString(sound);
    }
}

TEST(AudioClipFactory, ADrillHitIsAnAttackThatDiesAwayFast) {
    auto clip = AudioClipFactory::DrillHit();
    // The sound is split at 0.04 s. The opening must hold over four times the energy of all that
    // follows, although the rest may last longer.
    const float early = Energy(Window(*clip, 0.0f, 0.04f));
    const float late = Energy(Window(*clip, 0.04f, clip->length()));
    EXPECT_GT(early, 4 * late);
    // The knock under the click is low: far fewer sign changes than the hiss at the start.
    EXPECT_LT(CrossingRate(*clip, 0.03f, 0.10f), 0.5f * CrossingRate(*clip, 0.0f, 0.003f));
}

TEST(AudioClipFactory, ASaleRingsTwoChimesTheSecondHigher) {
    auto clip = AudioClipFactory::Sale();
    // Each window lies within one chime, away from the change between them, so the rate reflects a
    // single note. The factor 1.15 asks for a clearly higher pitch, not a difference of a crossing
    // or two.
    const float first = CrossingRate(*clip, 0.09f, 0.155f);
    const float second = CrossingRate(*clip, 0.25f, 0.32f);
    EXPECT_GT(second, 1.15f * first);
    EXPECT_GT(Rms(Window(*clip, 0.17f, 0.30f)), 0.5f * Rms(Window(*clip, 0.04f, 0.155f)))
        << "the second chime is about as loud as the first";
}

TEST(AudioClipFactory, ACoinRisesFromOneNoteToAHigherOne) {
    auto clip = AudioClipFactory::CoinPickup();
    EXPECT_GT(CrossingRate(*clip, 0.08f, 0.16f), 1.15f * CrossingRate(*clip, 0.005f, 0.065f));
}

TEST(AudioClipFactory, AButtonClickIsTheShortestSound) {
    for (ProceduralSound sound : kAll) {
        // The click is not shorter than itself, so it is left out of the strict comparison.
        if (sound == ProceduralSound::ButtonClick) continue;
        EXPECT_LT(AudioClipFactory::LengthOf(ProceduralSound::ButtonClick),
                  AudioClipFactory::LengthOf(sound));
    }
    EXPECT_LT(AudioClipFactory::ButtonClick()->length(), 0.06f);
}

TEST(AudioClipFactory, SoundsAreFoundByNameAndUnknownNamesWarn) {
    for (ProceduralSound sound : kAll) {
        // The same seed on both routes makes the samples comparable: looking a sound up by name
        // must lead to the same result as using the enum value.
        auto byName = AudioClipFactory::Create(ToString(sound), 5);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(Samples(*byName), Samples(*AudioClipFactory::Create(sound, 5)));
        EXPECT_EQ(ProceduralSoundFromName(ToString(sound)), sound);
    }
    LogCapture log;
    EXPECT_EQ(AudioClipFactory::Create("Explosion"), nullptr);
    EXPECT_EQ(log.Count("[WARNING] AudioClipFactory: no procedural sound named 'Explosion'"), 1);
    EXPECT_FALSE(ProceduralSoundFromName("drillhit").has_value()) << "names are exact";
}

TEST(AudioClipFactory, AnUnplayableSampleRateGivesNoClipAndAWarning) {
    LogCapture log;
    // The first argument is the seed and the second the rate. The warning carries AudioClip's own
    // prefix, so the refusal comes from clip creation and the factory passes the null on.
    EXPECT_EQ(AudioClipFactory::Sale(1, 100), nullptr);
    EXPECT_TRUE(log.Contains("[WARNING] AudioClip.Create 'Sale'"));
}
