/*
 * Checks AudioClip as a buffer of interleaved float samples: creation within limits, writing from
 * float or 16-bit data, and the id and revision that identify a clip and its changes. Sizes and
 * offsets count samples per channel, while the data itself holds that number times the channels. A
 * refused creation gives null and a refused write leaves both samples and revision as they were,
 * each with one warning.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"

using namespace engine;

TEST(AudioClip, CreateGivesASilentClipOfTheAskedSize) {
    // The arguments are samples per channel, channels and rate: 22050 / 44100 is half a second,
    // and 22050 * 2 channels makes 44100 stored values.
    auto clip = AudioClip::Create("stereo", 22050, 2, 44100);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "stereo");
    EXPECT_EQ(clip->samples(), 22050);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    ASSERT_EQ(clip->data().size(), 44100u);
    for (float s : clip->data())
        ASSERT_EQ(s, 0.0f);
}

TEST(AudioClip, SizesOutsideTheLimitsGiveNoClipAndAWarning) {
    struct Case {
        int samples, channels, frequency;
    };
    // Each row breaks one limit. The last stays within the allowed length, rate and channel count,
    // so it is the product of the three that is refused.
    const Case cases[] = {
        {0, 1, 44100},                                         // empty
        {-5, 1, 44100},                                        // negative length
        {100, 0, 44100},                                       // no channels
        {100, AudioClip::kMaxChannels + 1, 44100},             // too many channels
        {100, 1, AudioClip::kMinFrequency - 1},                // rate too low
        {100, 1, AudioClip::kMaxFrequency + 1},                // rate too high
        {8000 * (AudioClip::kMaxLengthSeconds + 1), 1, 8000},  // too long
        {48000 * AudioClip::kMaxLengthSeconds, 3, 48000},      // too much to hold
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(AudioClip::Create("bad", c.samples, c.channels, c.frequency), nullptr)
            << c.samples << " samples, " << c.channels << " channels, " << c.frequency << " Hz";
        EXPECT_EQ(log.Count("[WARNING] AudioClip.Create 'bad'"), 1);
    }
    // The limits themselves are allowed: the longest clip and the widest one at the highest rate
    // are both created.
    EXPECT_NE(AudioClip::Create("longest", 8000 * AudioClip::kMaxLengthSeconds, 1, 8000), nullptr);
    EXPECT_NE(AudioClip::Create("widest", 100, AudioClip::kMaxChannels, AudioClip::kMaxFrequency), nullptr);
}

TEST(AudioClip, SetDataClampsIntoFullScaleAndSilencesNaN) {
    auto clip = AudioClip::Create("c", 6, 1, 8000);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Out-of-range values are cut to the nearest end, so 1.5 becomes 1 and -7 becomes -1. NaN has
    // no nearest end and becomes silence.
    const std::vector<float> in{0.25f, -0.5f, 1.5f, -7.0f, nan, 1.0f};
    ASSERT_TRUE(clip->SetData(std::span<const float>(in)));
    const std::vector<float> expected{0.25f, -0.5f, 1.0f, -1.0f, 0.0f, 1.0f};
    EXPECT_EQ(std::vector<float>(clip->data().begin(), clip->data().end()), expected);
}

TEST(AudioClip, SetDataWritesAtAnOffsetCountedInSamplesPerChannel) {
    auto clip = AudioClip::Create("c", 4, 2, 8000);
    const std::vector<float> frame{0.5f, -0.5f};
    // Offset 2 with two channels starts at index 2 * 2 = 4, so the pair fills the third of the
    // four frames.
    ASSERT_TRUE(clip->SetData(std::span<const float>(frame), 2));
    const std::vector<float> expected{0, 0, 0, 0, 0.5f, -0.5f, 0, 0};
    EXPECT_EQ(std::vector<float>(clip->data().begin(), clip->data().end()), expected);
}

TEST(AudioClip, DataThatDoesNotFitIsRefusedWholeWithAWarning) {
    auto clip = AudioClip::Create("c", 4, 2, 8000);
    const std::vector<float> three{0.1f, 0.2f, 0.3f};
    const std::vector<float> two{0.1f, 0.2f};
    const std::vector<float> ten(10, 0.1f);
    struct Case {
        const std::vector<float>* data;
        int offset;
    };
    // In order: three values are not a whole number of stereo frames; offset 4 is just past the
    // last frame; a negative offset; and ten values are five frames for a clip of four.
    for (const Case& c : {Case{&three, 0}, Case{&two, 4}, Case{&two, -1}, Case{&ten, 0}}) {
        LogCapture log;
        // The revision must not move on a refusal, or whoever watches it would take unchanged data
        // for new.
        const uint32_t before = clip->revision();
        EXPECT_FALSE(clip->SetData(std::span<const float>(*c.data), c.offset))
            << c.data->size() << " values at " << c.offset;
        EXPECT_EQ(log.Count("[WARNING] AudioClip.SetData 'c'"), 1);
        EXPECT_EQ(clip->revision(), before);
    }
    for (float s : clip->data())
        EXPECT_EQ(s, 0.0f) << "a refused write leaves nothing behind";
}

TEST(AudioClip, SixteenBitSamplesRoundTrip) {
    auto clip = AudioClip::Create("pcm", 5, 1, 8000);
    // The scale is 32767 on both sides, so 32767 and -32767 map to exactly 1 and -1, and 16384 to
    // about 0.50002. Converting back must return the same integers.
    const std::vector<int16_t> in{0, 32767, -32767, 16384, -1};
    ASSERT_TRUE(clip->SetData(std::span<const int16_t>(in)));
    EXPECT_FLOAT_EQ(clip->data()[1], 1.0f);
    EXPECT_FLOAT_EQ(clip->data()[2], -1.0f);
    EXPECT_NEAR(clip->data()[3], 0.5f, 1e-4f);
    EXPECT_EQ(clip->ToPcm16(), in);

    // Dividing -32768 by 32767 would give slightly less than -1, so this value has to be clamped.
    const std::vector<int16_t> lowest{-32768};
    ASSERT_TRUE(clip->SetData(std::span<const int16_t>(lowest)));
    EXPECT_FLOAT_EQ(clip->data()[0], -1.0f) << "the lowest 16-bit value is full scale, not beyond it";
}

TEST(AudioClip, EveryWriteMovesTheRevisionAndIdsAreUnique) {
    auto a = AudioClip::Create("a", 2, 1, 8000);
    auto b = AudioClip::Create("b", 2, 1, 8000);
    EXPECT_NE(a->id(), b->id());
    const uint32_t r0 = a->revision();
    const std::vector<float> one{0.5f};
    a->SetData(std::span<const float>(one));
    const uint32_t r1 = a->revision();
    // This writes the same value to the second sample. The revision counts writes, so it moves
    // again.
    a->SetData(std::span<const float>(one), 1);
    EXPECT_LT(r0, r1);
    EXPECT_LT(r1, a->revision());
    // Both clips start from the same revision, and writing to one leaves the other's alone.
    EXPECT_EQ(b->revision(), r0);
}
