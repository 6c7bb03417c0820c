/*
 * Pins how keyed tracks are sampled, which tracks and lengths a clip accepts, and how a playhead
 * moves over a clip and hands out the events it passes. The tests build tracks from literal key
 * lists, add them to a clip and step a Playhead made from that clip's address, so the clip is
 * declared before the head and outlives it. Time moves only by the seconds given to Advance, with
 * no scene or clock involved. Refusals are checked twice: by the returned false and by the error
 * that LogCapture catches.
 */
#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/anim/Playhead.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

using namespace engine;

namespace {

AnimTrack Track(std::vector<AnimKey> keys, AnimProperty property = AnimProperty::ScaleX) {
    return AnimTrack{"", property, std::move(keys)};
}

// The names of the events one step passes.
std::vector<std::string> Step(Playhead& head, float seconds) {
    // A fresh list for each call keeps the result to this step's events. It holds pointers, so the
    // names are copied out while the clip is still alive.
    std::vector<const AnimEvent*> passed;
    head.Advance(seconds, passed);
    std::vector<std::string> names;
    for (const AnimEvent* event : passed)
        names.push_back(event->name);
    return names;
}

}  // namespace

TEST(AnimTrack, SamplesKeysExactlyAndEasesBetweenThem) {
    // A key's ease shapes the stretch that starts at it: the second key's OutQuad governs 1.5 to
    // 2.5. On the linear stretch, 0.75 is a quarter of the way from 1 to 3, which gives 1.5.
    const AnimTrack track =
        Track({{0.5f, 1, Ease::Linear}, {1.5f, 3, Ease::OutQuad}, {2.5f, -1, Ease::Linear}});
    struct Case {
        float time;
        float expected;
    };
    const Case cases[] = {
        {0.5f, 1},
        {1.5f, 3},
        {2.5f, -1},
        {1.0f, 2},  // linear halfway
        {0.75f, 1.5f},
        {2.0f, 3 + (-1 - 3) * Evaluate(Ease::OutQuad, 0.5f)},
        {2.25f, 3 + (-1 - 3) * Evaluate(Ease::OutQuad, 0.75f)},
        {0.0f, 1},  // before the first key: its value
        {-4.0f, 1},
        {9.0f, -1},  // after the last key: its value
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(track.Sample(c.time), c.expected) << "at " << c.time;
}

TEST(AnimTrack, RepeatedKeyTimeJumpsToTheLaterKey) {
    // Two keys at time 1 make a jump. The first stretch still heads for 10, so 0.5 gives 5; time 1
    // itself takes the later key's 20, and the next stretch runs from 20 to 30.
    const AnimTrack track = Track({{0, 0}, {1, 10}, {1, 20}, {2, 30}});
    EXPECT_FLOAT_EQ(track.Sample(0.5f), 5);
    EXPECT_FLOAT_EQ(track.Sample(1), 20);
    EXPECT_FLOAT_EQ(track.Sample(1.5f), 25);
}

TEST(AnimTrack, OvershootingEaseLeavesTheKeyRange) {
    // With values 0 and 1 the sample equals the eased fraction itself, so a result above 1 shows
    // that it is not clamped to the keys' range.
    const AnimTrack track = Track({{0, 0, Ease::OutBack}, {1, 1}});
    const float mid = track.Sample(0.7f);
    EXPECT_FLOAT_EQ(mid, Evaluate(Ease::OutBack, 0.7f));
    EXPECT_GT(mid, 1.0f);
}

TEST(AnimationClip, RefusesBadTracksAndKeepsTheGoodOnes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<AnimKey> keys;
        const char* message;
    };
    const Case cases[] = {
        {"no keys", {}, "no keys"},
        {"out of order", {{1, 0}, {0.5f, 1}}, "out of order"},
        {"NaN time", {{0, 0}, {nan, 1}}, "not a number"},
        {"NaN value", {{0, nan}}, "not a number"},
        {"infinite value", {{0, inf}}, "not a number"},
        {"negative time", {{-0.1f, 0}, {1, 1}}, "not a number"},
        {"beyond the longest clip", {{0, 0}, {AnimationClip::kMaxLength * 2, 1}}, "not a number"},
    };
    for (const Case& c : cases) {
        // Made anew for each case and before AddTrack, so the single entry expected below can only
        // come from this refusal.
        LogCapture log;
        AnimationClip clip("pop");
        EXPECT_FALSE(clip.AddTrack(Track(c.keys))) << c.what;
        EXPECT_TRUE(clip.tracks().empty()) << c.what;
        ASSERT_EQ(log.entries().size(), 1u) << c.what;
        EXPECT_NE(log.entries()[0].message.find("[ERROR] AnimationClip 'pop'"), std::string::npos) << c.what;
        EXPECT_NE(log.entries()[0].message.find(c.message), std::string::npos) << log.entries()[0].message;
    }
    AnimationClip clip;
    EXPECT_TRUE(clip.AddTrack(Track({{0, 0}, {0.4f, 1}})));
    // The refused track has a key at time 1, yet the length stays 0.4: a refusal leaves no trace
    // in the clip.
    EXPECT_FALSE(clip.AddTrack(Track({{1, 0}, {0, 1}})));
    EXPECT_EQ(clip.tracks().size(), 1u);
    EXPECT_FLOAT_EQ(clip.length(), 0.4f);
}

TEST(AnimationClip, LengthFollowsTheLatestKeyUnlessSet) {
    AnimationClip clip;
    EXPECT_FLOAT_EQ(clip.length(), 0);
    clip.AddTrack(Track({{0, 0}, {0.5f, 1}}));
    clip.AddTrack(Track({{0.25f, 0}, {0.75f, 1}}, AnimProperty::Opacity));
    EXPECT_FLOAT_EQ(clip.length(), 0.75f);
    // A set length wins over the keys, here 2 against a latest key at 0.75, and the refused values
    // below leave it in place.
    EXPECT_TRUE(clip.SetLength(2));
    EXPECT_FLOAT_EQ(clip.length(), 2);
    LogCapture log;
    EXPECT_FALSE(clip.SetLength(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(clip.SetLength(-1));
    EXPECT_FLOAT_EQ(clip.length(), 2);
    EXPECT_EQ(log.Count("[ERROR]"), 2);
}

TEST(AnimProperty, NamesRoundTrip) {
    // Relies on the enum's values running from 0 without gaps up to the count.
    for (int i = 0; i < kAnimPropertyCount; ++i) {
        const auto property = static_cast<AnimProperty>(i);
        EXPECT_EQ(AnimPropertyByName(AnimPropertyName(property)), property);
    }
    EXPECT_EQ(AnimPropertyByName("position.w"), std::nullopt);
    EXPECT_EQ(AnimPropertyByName(""), std::nullopt);
}

TEST(Playhead, FiresEachEventOncePerPass) {
    AnimationClip clip;
    clip.AddTrack(Track({{0, 0}, {1, 1}}));
    clip.AddEvent(0, "start");
    clip.AddEvent(0.5f, "mid");
    clip.AddEvent(1, "end");
    struct Case {
        const char* what;
        bool loop;
        std::vector<float> steps;
        std::vector<std::vector<std::string>> expected;  // per step
    };
    using V = std::vector<std::string>;
    // An event fires on the step that reaches it and not again on the next. One at time 0 fires on
    // the first step, even one of zero seconds. A looping step that lands exactly on the length
    // fires both "end" and the next pass's "start", so the step after it has nothing left to fire.
    // A step of 2.25 covers two whole passes and the "start" of a third.
    const Case cases[] = {
        {"small steps",
         false,
         {0, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
         {{"start"}, {}, {"mid"}, {}, {"end"}, {}}},
        {"one step over every event", false, {2}, {{"start", "mid", "end"}}},
        {"landing on an event", false, {0.5f, 0.5f}, {{"start", "mid"}, {"end"}}},
        {"loop wrap", true, {0.75f, 0.5f, 0.5f}, {{"start", "mid"}, {"end", "start"}, {"mid"}}},
        {"loop wrap onto the length", true, {0.25f, 0.75f, 0.25f}, {{"start"}, {"mid", "end", "start"}, {}}},
        {"several passes in one step",
         true,
         {2.25f},
         {{"start", "mid", "end", "start", "mid", "end", "start"}}},
    };
    for (const Case& c : cases) {
        // Each case needs its own head, since what a step fires depends on where the earlier steps
        // left it.
        Playhead head(&clip, c.loop);
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(Step(head, c.steps[i]), V(c.expected[i])) << c.what << ", step " << i;
    }
}

TEST(Playhead, OnceClampsAtTheEndAndReportsItOnce) {
    AnimationClip clip;
    clip.AddTrack(Track({{0, 0}, {1, 1}}));
    Playhead head(&clip, false);
    std::vector<const AnimEvent*> passed;
    EXPECT_FALSE(head.Advance(0.75f, passed));
    // 0.75 + 0.5 goes past the length of 1: this step alone returns true, and the time is held at
    // 1. Later steps return false while finished() stays true.
    EXPECT_TRUE(head.Advance(0.5f, passed));
    EXPECT_FLOAT_EQ(head.time(), 1);
    EXPECT_FLOAT_EQ(head.normalizedTime(), 1);
    EXPECT_FALSE(head.Advance(0.5f, passed));
    EXPECT_TRUE(head.finished());
}

TEST(Playhead, LoopWrapsTimeAndCountsPasses) {
    AnimationClip clip;
    clip.AddTrack(Track({{0, 0}, {0.5f, 1}}));
    Playhead head(&clip, true);
    std::vector<const AnimEvent*> passed;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(head.Advance(0.25f, passed));
    // Five steps of 0.25 make 1.25 seconds over a clip of 0.5: two whole passes and half of a
    // third. The time is wrapped to 0.25, while the normalized time keeps the passes and reads
    // 2.5.
    EXPECT_FLOAT_EQ(head.time(), 0.25f);
    EXPECT_FLOAT_EQ(head.normalizedTime(), 2.5f);
    // Bad steps do not move it.
    head.Advance(-1, passed);
    head.Advance(std::numeric_limits<float>::quiet_NaN(), passed);
    EXPECT_FLOAT_EQ(head.time(), 0.25f);
}

TEST(Playhead, ManyPassesInOneStepStayBounded) {
    AnimationClip clip;
    clip.AddTrack(Track({{0, 0}, {0.001f, 1}}));
    clip.AddEvent(0.0005f, "tick");
    Playhead head(&clip, true);
    std::vector<const AnimEvent*> passed;
    // At 0.001 seconds a pass, this step spans about a million passes with one event each. The cap
    // on passes keeps the list short, and the time must still land inside the clip.
    head.Advance(1000.0f, passed);
    EXPECT_LE(passed.size(), size_t(Playhead::kMaxPassesPerStep) + 2);
    EXPECT_GE(head.time(), 0);
    EXPECT_LT(head.time(), clip.length());
}
