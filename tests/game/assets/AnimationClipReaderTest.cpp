/*
 * Feeds JSON text to the clip reader and checks both what a good clip turns into and which file,
 * field and message a bad one is refused with. Most clips are built in memory from small text
 * pieces, so a case shows just the part that matters. The last two tests load by name instead,
 * covering the clips in use and the logging of failed loads.
 */
#include "game/assets/AnimationClipReader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Ease.h"

using engine::AnimProperty;
using game::AnimationClipReader;
using game::AssetReader;

namespace {

// A clip wrapped around `tracks` (and optional extra top-level fields).
std::string Clip(const std::string& tracks, const std::string& extra = "") {
    // The extra text goes in front of the tracks, so it has to end with its own comma, as the
    // callers' strings do.
    return R"({"name": "pop", )" + extra + R"("tracks": )" + tracks + "}";
}
// Its last key is at 0.5, which becomes the clip's length when none is given. The event cases
// depend on that.
const std::string kGoodTrack =
    R"({"property": "scale.x", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 2}]})";

}  // namespace

TEST(AnimationClipReader, ReadsTracksKeysEasesAndEvents) {
    const AssetReader reader = AssetReader::FromText("anim/pop.json", R"({
      "name": "pop", "loop": true, "length": 0.6,
      "tracks": [
        {"property": "scale.x", "keys": [{"time": 0, "value": 1, "ease": "OutBack"}, {"time": 0.2, "value": 1.3}]},
        {"path": "Icon/Glow", "property": "opacity", "keys": [{"time": 0.1, "value": 0}]}
      ],
      "events": [{"time": 0.5, "name": "late"}, {"time": 0.2, "name": "peak"}]
    })");
    const auto clip = AnimationClipReader::Read(reader);
    ASSERT_NE(clip, nullptr) << reader.error().ToString();
    EXPECT_EQ(clip->name(), "pop");
    EXPECT_TRUE(clip->loop());
    EXPECT_FLOAT_EQ(clip->length(), 0.6f);
    ASSERT_EQ(clip->tracks().size(), 2u);
    const auto& scale = clip->tracks()[0];
    EXPECT_EQ(scale.path, "");
    EXPECT_EQ(scale.property, AnimProperty::ScaleX);
    EXPECT_EQ(scale.keys[0].ease, engine::Ease::OutBack);
    EXPECT_EQ(scale.keys[1].ease, engine::Ease::Linear);
    // Time 0.1 is halfway between the keys at 0 and 0.2, and the value rises by 0.3 from 1 to 1.3.
    // The curve is taken from the key that starts the stretch, so OutBack applies and not the
    // second key's Linear.
    EXPECT_FLOAT_EQ(scale.Sample(0.1f), 1 + 0.3f * engine::Evaluate(engine::Ease::OutBack, 0.5f));
    EXPECT_EQ(clip->tracks()[1].path, "Icon/Glow");
    EXPECT_EQ(clip->tracks()[1].property, AnimProperty::Opacity);
    ASSERT_EQ(clip->events().size(), 2u);
    EXPECT_EQ(clip->events()[0].name, "peak");  // in time order
    EXPECT_EQ(clip->events()[1].name, "late");

    // Without a length, the latest key sets it; without loop, it plays once.
    const auto plain =
        AnimationClipReader::Read(AssetReader::FromText("a.json", Clip("[" + kGoodTrack + "]")));
    ASSERT_NE(plain, nullptr);
    // The good track's keys are at 0 and 0.5, so the length is 0.5. In the clip above, the stated
    // 0.6 was kept although its latest key is at 0.2.
    EXPECT_FLOAT_EQ(plain->length(), 0.5f);
    EXPECT_FALSE(plain->loop());
}

// Reading must return nothing and leave an error in the reader that points to the exact place,
// with list positions counted from 0.
TEST(AnimationClipReader, RefusesBadDataNamingFileAndField) {
    struct Case {
        std::string text;
        const char* field;
        const char* message;
    };
    // Some rows are valid JSON but break a rule between values. An event at 0.75 lies beyond the
    // good track's length of 0.5. A lone key at time 0 gives a length of 0, which cannot loop. A
    // repeated track is reported at its second appearance, tracks[1]. 1e300 is refused because it
    // does not fit a float. Text that does not parse has no field to name, so the error carries
    // "(file)".
    const Case cases[] = {
        {Clip("[]"), "tracks", "must hold from 1 to"},
        {R"({"name": "pop"})", "tracks", "is missing"},
        {R"({"name": "", "tracks": [)" + kGoodTrack + "]}", "name", "must not be empty"},
        {Clip(R"([{"property": "scale.x", "keys": []}])"), "tracks[0].keys", "must hold from 1 to"},
        {Clip(R"([{"property": "scale.x"}])"), "tracks[0].keys", "is missing"},
        {Clip(R"([{"property": "scale.w", "keys": [{"time": 0, "value": 1}]}])"), "tracks[0].property",
         "unknown property 'scale.w'"},
        {Clip(R"([{"keys": [{"time": 0, "value": 1}]}])"), "tracks[0].property", "is missing"},
        {Clip(R"([{"property": "scale.x", "keys": [{"time": 0.5, "value": 1}, {"time": 0.2, "value": 2}]}])"),
         "tracks[0].keys[1].time", "must not be before"},
        {Clip(R"([{"property": "scale.x", "keys": [{"time": 0, "value": "NaN"}]}])"),
         "tracks[0].keys[0].value", "must be a number"},
        {Clip(R"([{"property": "scale.x", "keys": [{"time": 0, "value": 1e300}]}])"),
         "tracks[0].keys[0].value", "must be a number"},
        {Clip(R"([{"property": "scale.x", "keys": [{"time": -1, "value": 1}]}])"), "tracks[0].keys[0].time",
         "must be a number"},
        {Clip(R"([{"property": "scale.x", "keys": [{"time": 0, "value": 1, "ease": "Wobbly"}]}])"),
         "tracks[0].keys[0].ease", "unknown ease 'Wobbly'"},
        {Clip("[" + kGoodTrack + "," + kGoodTrack + "]"), "tracks[1]", "again"},
        {Clip("[" + kGoodTrack + "]", R"("length": -0.1, )"), "length", "must be a number"},
        {Clip(R"([{"property": "opacity", "keys": [{"time": 0, "value": 1}]}])", R"("loop": true, )"), "loop",
         "cannot loop"},
        {Clip("[" + kGoodTrack + "]", R"("events": [{"time": 0.75, "name": "late"}], )"), "events[0].time",
         "within the clip's length"},
        {Clip("[" + kGoodTrack + "]", R"("events": [{"time": 0.25}], )"), "events[0].name", "is missing"},
        {Clip("[" + kGoodTrack + "]", R"("events": {}, )"), "events", "must be a list"},
        {R"({"name": "pop", "tracks": )", "(file)", "is not valid JSON"},
    };
    for (const Case& c : cases) {
        // A new reader for each case, because the reader keeps the error and one case's problem
        // must not be seen by the next.
        const AssetReader reader = AssetReader::FromText("anim/pop.json", c.text);
        EXPECT_EQ(AnimationClipReader::Read(reader), nullptr) << c.text;
        ASSERT_FALSE(reader.ok()) << c.text;
        EXPECT_EQ(reader.error().file, "anim/pop.json");
        EXPECT_EQ(reader.error().field, c.field) << c.text << "\n" << reader.error().ToString();
        // The field has to match exactly, the message only in part, so its wording around the
        // given piece may change.
        EXPECT_NE(reader.error().message.find(c.message), std::string::npos) << reader.error().ToString();
    }
}

// Guards the data files themselves: a clip edited so that it ends at some other value would leave
// objects at the wrong scale or still partly visible. Opacity tracks must finish at 0 and the
// others at 1.
TEST(AnimationClipReader, ShippedClipsLoad) {
    for (const char* name : {"anim/pop.json", "anim/fade_out.json"}) {
        game::AssetError error;
        const auto clip = AnimationClipReader::Load(name, &error);
        ASSERT_NE(clip, nullptr) << error.ToString();
        EXPECT_GT(clip->length(), 0) << name;
        // A punch or a fade ends where the object rests or has gone.
        for (const auto& track : clip->tracks())
            EXPECT_FLOAT_EQ(track.Sample(clip->length()), track.property == AnimProperty::Opacity ? 0 : 1)
                << name;
    }
}

TEST(AnimationClipReader, LoadLogsTheProblemAndReturnsNothing) {
    // Created before the loads so that their messages are caught.
    engine::LogCapture log;
    game::AssetError error;
    EXPECT_EQ(AnimationClipReader::Load("anim/no_such_clip.json", &error), nullptr);
    EXPECT_EQ(error.field, "(file)");
    // No error object is passed here, so the log is where this failure shows; together with the
    // first load that makes the two entries counted below.
    EXPECT_EQ(AnimationClipReader::Load("../README.md"), nullptr);
    EXPECT_EQ(log.Count("[ERROR] "), 2);
    EXPECT_TRUE(log.Contains("no_such_clip.json: (file): cannot be read"));
}
