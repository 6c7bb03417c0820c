/*
 * Checks how named button feels are read from JSON, which data is refused, and what the pulse
 * curve does to a button's scale. Most tests build a JSON text with File, wrap it in an
 * AssetReader and pass it to Read, which returns the feels and leaves any error in the reader. A
 * refused text must give an empty result together with an error naming file and field. Other tests
 * load feels from disk through Load and look them up with Find. PulseScale turns a feel's curve
 * into a scale, so that curves can be judged by what a player would see.
 */
#include "game/input/ButtonAnimations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "tests/support/EngineTest.h"

using engine::Ease;
using game::AssetReader;
using game::ButtonAnimations;
using game::ScaleWay;

namespace {

// A file of one "Default" feel made of `fields`, then `more` feels.
std::string File(const std::string& fields, const std::string& more = "") {
    // The comma is added only when there are fields, as a stray one would break the JSON.
    // File("\"duration\": 0") gives one feel holding a name and a duration. The text in more goes
    // inside the list as it is, so it must bring its own leading comma.
    return R"({"feels": [{"name": "Default")" + (fields.empty() ? "" : ", " + fields) + "}" + more + "]}";
}

// The scale a pulse of `feel` gives a rest scale of 1 at its time fraction `fraction`.
float PulseScale(const ButtonAnimations& feel, float fraction) {
    const auto& curve = feel.loopCurve;
    // The fraction is mapped onto the curve's own time span, so a curve whose keys run from 0 to 2
    // is read at time 1 for a fraction of 0.5.
    const float progress =
        curve.Evaluate(curve.startTime() + (curve.endTime() - curve.startTime()) * fraction);
    // Curve value 0 means rest divided by the strength and 1 means rest times the strength. Rest
    // itself lies at 1 / (1 + strength): with strength 2 the range is 0.5 to 2, and a value of 1/3
    // gives 0.5 + 1.5 / 3 = 1.
    const float from = 1 / feel.animStrength;
    return from + (feel.animStrength - from) * progress;
}

}  // namespace

TEST(ButtonAnimations, ReadsEveryFieldAndKeepsTheDefaultsOfThoseLeftOut) {
    // The first feel holds only its name, so it shows the defaults; the second sets every field to
    // something other than its default, so a field that was skipped would show.
    const AssetReader reader = AssetReader::FromText("ui/button_feels.json", File("", R"(,
      {"name": "Card", "animStrength": 1.25, "inputAnim": false, "downAnimDuration": 0.2,
       "scaleWay": "Decrease", "downEaseType": "OutBack", "upAnimDuration": 0.3, "upEaseType": "Linear",
       "loopAnim": false, "duration": 2, "interval": 0.5,
       "loopCurve": [{"time": 0, "value": 0.2, "outTangent": 1}, {"time": 2, "value": 0.8, "inTangent": -1}]})"));
    const auto feels = ButtonAnimations::Read(reader);
    // Read reports failure through the reader, so this comes before the feels are looked up; the
    // message then explains a failure that at() would only turn into an exception.
    ASSERT_TRUE(reader.ok()) << reader.error().ToString();
    ASSERT_EQ(feels.size(), 2u);

    const ButtonAnimations& plain = *feels.at("Default");
    const ButtonAnimations defaults;
    // The expected values are written out here rather than taken from a default object, so
    // changing a default in the struct alone fails the test.
    EXPECT_FLOAT_EQ(plain.animStrength, 1.1f);
    EXPECT_TRUE(plain.inputAnim);
    EXPECT_FLOAT_EQ(plain.downAnimDuration, 0.1f);
    EXPECT_EQ(plain.scaleWay, ScaleWay::Increase);
    EXPECT_EQ(plain.downEaseType, Ease::OutQuad);
    EXPECT_FLOAT_EQ(plain.upAnimDuration, 0.1f);
    EXPECT_EQ(plain.upEaseType, Ease::OutQuad);
    EXPECT_TRUE(plain.loopAnim);
    EXPECT_FLOAT_EQ(plain.duration, 1);
    EXPECT_FLOAT_EQ(plain.interval, 1);
    EXPECT_EQ(plain.loopCurve, defaults.loopCurve);

    const ButtonAnimations& card = *feels.at("Card");
    EXPECT_FLOAT_EQ(card.animStrength, 1.25f);
    EXPECT_FALSE(card.inputAnim);
    EXPECT_FLOAT_EQ(card.downAnimDuration, 0.2f);
    EXPECT_EQ(card.scaleWay, ScaleWay::Decrease);
    EXPECT_EQ(card.downEaseType, Ease::OutBack);
    EXPECT_FLOAT_EQ(card.upAnimDuration, 0.3f);
    EXPECT_EQ(card.upEaseType, Ease::Linear);
    EXPECT_FALSE(card.loopAnim);
    EXPECT_FLOAT_EQ(card.duration, 2);
    EXPECT_FLOAT_EQ(card.interval, 0.5f);
    ASSERT_EQ(card.loopCurve.length(), 2);
    // A key lists time, value, in-tangent and out-tangent. The JSON gives this key only an
    // out-tangent and the next one only an in-tangent, and the one left out reads as 0.
    EXPECT_EQ(card.loopCurve.keys()[0], (engine::Keyframe{0, 0.2f, 0, 1}));
    EXPECT_EQ(card.loopCurve.keys()[1], (engine::Keyframe{2, 0.8f, -1, 0}));
}

TEST(ButtonAnimations, APulseWithoutItsOwnCurveLeavesAndReturnsToRestForAnyStrength) {
    // The curve value that means rest depends on the strength: about 0.667 at 0.5, 0.476 at 1.1
    // and 0.333 at 2. One fixed curve cannot start at rest for all of these, so a feel without its
    // own curve needs one fitted to its strength. At exactly 1 the range shrinks to a point and
    // the scale stays 1.
    for (const float strength : {0.5f, 0.9f, 1.0f, 1.1f, 1.6f, 2.0f}) {
        SCOPED_TRACE(strength);
        const AssetReader reader =
            AssetReader::FromText("feels.json", File(R"("animStrength": )" + std::to_string(strength)));
        const auto feels = ButtonAnimations::Read(reader);
        ASSERT_TRUE(reader.ok()) << reader.error().ToString();
        const ButtonAnimations& feel = *feels.at("Default");
        EXPECT_NEAR(PulseScale(feel, 0), 1, 1e-5f);
        EXPECT_NEAR(PulseScale(feel, 1), 1, 1e-5f);
        // Half way toward the full strength at the middle, and never beyond it.
        EXPECT_NEAR(PulseScale(feel, 0.5f), 1 + (strength - 1) * ButtonAnimations::kGentleReach, 1e-5f);
        for (int i = 0; i <= 20; ++i) {
            const float scale = PulseScale(feel, static_cast<float>(i) / 20);
            // Distances from rest are compared because a strength below 1 makes the pulse dip
            // instead of swell: at 0.5 the scale may go down to 0.5 but no further.
            EXPECT_LE(std::abs(scale - 1), std::abs(strength - 1) + 1e-5f) << i;
        }
    }
}

TEST(ButtonAnimations, RefusesBadDataNamingFileAndField) {
    // The field must match exactly, list indexes included, while the message needs only to contain
    // the given words.
    struct Case {
        std::string text;
        const char* field;
        const char* message;
    };
    // A second feel for the rows that need one. Cutting off its last character, the closing brace,
    // lets a row add another field to it and expect an error under feels[1].
    const std::string card = R"(, {"name": "Card"})";
    // Some rows test less obvious rules. 1e39 is valid JSON but larger than a float can hold,
    // 'outquad' shows that ease names are case-sensitive, and a list entry that is a plain number
    // is reported through its missing name. The last row is cut off in the middle, so the error
    // belongs to the file as a whole rather than to a field.
    const Case cases[] = {
        {"{}", "feels", "is missing"},
        {R"({"feels": []})", "feels", "must hold from 1 to 64 feels"},
        {R"({"feels": {"Default": {}}})", "feels", "must be a list"},
        {R"({"feels": [{"name": "Card"}]})", "feels", "must hold a feel named \"Default\""},
        {R"({"feels": [3]})", "feels[0].name", "is missing"},
        {R"({"feels": [{"name": ""}]})", "feels[0].name", "must not be empty"},
        {File("", R"(, {"name": "Default"})"), "feels[1].name", "repeats the feel \"Default\""},
        {File("", card + R"(, {"name": "Card", "animStrength": 1.2})"), "feels[2].name", "repeats the feel"},
        {File(R"("animStrength": 0)"), "feels[0].animStrength", "must be a number from 0.5 to 2"},
        {File(R"("animStrength": 2.5)"), "feels[0].animStrength", "must be a number"},
        {File(R"("animStrength": "big")"), "feels[0].animStrength", "must be a number"},
        {File("", card.substr(0, card.size() - 1) + R"(, "downAnimDuration": -0.1})"),
         "feels[1].downAnimDuration", "must be a number"},
        {File(R"("upAnimDuration": 1e39)"), "feels[0].upAnimDuration", "must be a number"},
        {File(R"("duration": 0)"), "feels[0].duration", "must be a number"},
        {File(R"("interval": -1)"), "feels[0].interval", "must be a number"},
        {File(R"("inputAnim": 1)"), "feels[0].inputAnim", "must be true or false"},
        {File(R"("loopAnim": "yes")"), "feels[0].loopAnim", "must be true or false"},
        {File(R"("scaleWay": "Sideways")"), "feels[0].scaleWay", "unknown scale way 'Sideways'"},
        {File(R"("scaleWay": 1)"), "feels[0].scaleWay", "must be a text"},
        {File(R"("downEaseType": "Wobbly")"), "feels[0].downEaseType", "unknown ease 'Wobbly'"},
        {File(R"("upEaseType": "outquad")"), "feels[0].upEaseType", "unknown ease 'outquad'"},
        {File(R"("loopCurve": [])"), "feels[0].loopCurve", "must hold from 1 to 64 keys"},
        {File(R"("loopCurve": {"time": 0, "value": 1})"), "feels[0].loopCurve", "must be a list"},
        {File(R"("loopCurve": [{"time": 0.5, "value": 0}, {"time": 0.2, "value": 1}])"),
         "feels[0].loopCurve[1].time", "must not be before"},
        {File(R"("loopCurve": [{"value": 0}])"), "feels[0].loopCurve[0].time", "is missing"},
        {File(R"("loopCurve": [{"time": 0, "value": 11}])"), "feels[0].loopCurve[0].value",
         "must be a number"},
        {File(R"("loopCurve": [{"time": -1, "value": 0}])"), "feels[0].loopCurve[0].time",
         "must be a number"},
        {File(R"("loopCurve": [{"time": 0, "value": 0, "inTangent": 1e6}])"),
         "feels[0].loopCurve[0].inTangent", "must be a number"},
        {R"({"feels": [)", "(file)", "is not valid JSON"},
    };
    for (const Case& c : cases) {
        const AssetReader reader = AssetReader::FromText("ui/button_feels.json", c.text);
        // Read has to run before the reader is asked for its error, since the wrong values are
        // found only while reading.
        EXPECT_TRUE(ButtonAnimations::Read(reader).empty()) << c.text;
        ASSERT_FALSE(reader.ok()) << c.text;
        EXPECT_EQ(reader.error().file, "ui/button_feels.json");
        EXPECT_EQ(reader.error().field, c.field) << c.text << "\n" << reader.error().ToString();
        EXPECT_NE(reader.error().message.find(c.message), std::string::npos) << c.text << "\n"
                                                                             << reader.error().ToString();
    }
}

TEST(ButtonAnimations, RefusesMoreFeelsOrCurveKeysThanItsLimits) {
    std::string feels;
    // Together with the Default feel that File adds, these kMaxFeels entries make one too many.
    for (size_t i = 0; i < ButtonAnimations::kMaxFeels; ++i)
        feels += R"(, {"name": "Feel)" + std::to_string(i) + R"("})";
    const AssetReader many = AssetReader::FromText("f.json", File("", feels));
    EXPECT_TRUE(ButtonAnimations::Read(many).empty());
    EXPECT_EQ(many.error().field, "feels");

    std::string keys;
    // The <= makes one key more than the limit. Times count upward because a key placed before its
    // predecessor is refused for a different reason.
    for (size_t i = 0; i <= ButtonAnimations::kMaxCurveKeys; ++i)
        keys += std::string(i == 0 ? "" : ", ") + R"({"time": )" + std::to_string(i) + R"(, "value": 0})";
    const AssetReader long_ = AssetReader::FromText("f.json", File(R"("loopCurve": [)" + keys + "]"));
    EXPECT_TRUE(ButtonAnimations::Read(long_).empty());
    // The field carries no key index, which shows that the count was refused and not a single key.
    EXPECT_EQ(long_.error().field, "feels[0].loopCurve");

    // One under each limit is fine.
    feels.erase(feels.rfind(", {"));
    const AssetReader most = AssetReader::FromText("f.json", File("", feels));
    EXPECT_EQ(ButtonAnimations::Read(most).size(), ButtonAnimations::kMaxFeels) << most.error().ToString();
}

TEST(ButtonAnimations, TheShippedFeelsPulseFromRestAndTheCardsPulseIsTheQuieter) {
    ButtonAnimations::Feels feels;
    const auto error = ButtonAnimations::Load(feels);
    ASSERT_FALSE(error.has_value()) << error->ToString();
    ASSERT_TRUE(feels.contains(ButtonAnimations::kDefaultFeel));
    ASSERT_TRUE(feels.contains(ButtonAnimations::kCardFeel));

    // The feel in the data file must agree with the struct's built-in values, so a change to one
    // of these fields has to be made in both places. The curve is not compared; its shape is
    // checked below.
    const ButtonAnimations& plain = *feels.at(ButtonAnimations::kDefaultFeel);
    const ButtonAnimations defaults;
    EXPECT_FLOAT_EQ(plain.animStrength, defaults.animStrength);
    EXPECT_FLOAT_EQ(plain.downAnimDuration, defaults.downAnimDuration);
    EXPECT_FLOAT_EQ(plain.upAnimDuration, defaults.upAnimDuration);
    EXPECT_EQ(plain.downEaseType, defaults.downEaseType);
    EXPECT_EQ(plain.upEaseType, defaults.upEaseType);
    EXPECT_EQ(plain.scaleWay, defaults.scaleWay);
    EXPECT_FLOAT_EQ(plain.duration, defaults.duration);
    EXPECT_FLOAT_EQ(plain.interval, defaults.interval);

    // Filled in loop order, so index 0 is the default feel and index 1 the card's; the comparison
    // after the loop depends on that.
    float peaks[2] = {};
    int n = 0;
    for (const char* name : {ButtonAnimations::kDefaultFeel, ButtonAnimations::kCardFeel}) {
        SCOPED_TRACE(name);
        const ButtonAnimations& feel = *feels.at(name);
        EXPECT_TRUE(feel.loopAnim);
        EXPECT_NEAR(PulseScale(feel, 0), 1, 1e-3f) << "a pulse that starts off rest jumps";
        EXPECT_NEAR(PulseScale(feel, 1), 1, 1e-3f);
        float peak = 0;
        for (int i = 0; i <= 100; ++i) {
            const float scale = PulseScale(feel, static_cast<float>(i) / 100);
            EXPECT_GE(scale, 1 - 1e-3f) << "the pulse swells, it never shrinks the button";
            peak = std::max(peak, scale);
        }
        EXPECT_GT(peak, 1.01f) << "a pulse one can see";
        EXPECT_LT(peak, feel.animStrength) << "gentler than a press";
        peaks[n++] = peak;
    }
    EXPECT_LT(peaks[1], peaks[0]);
}

TEST(ButtonAnimations, FindFallsBackToTheDefaultFeelWithAWarning) {
    const AssetReader reader = AssetReader::FromText("f.json", File("", R"(, {"name": "Card"})"));
    const auto feels = ButtonAnimations::Read(reader);
    ASSERT_EQ(feels.size(), 2u);
    // Capturing starts after Read, so the entries counted below come from Find alone.
    engine::LogCapture log;
    EXPECT_EQ(ButtonAnimations::Find(feels, "Card"), feels.at("Card"));
    EXPECT_TRUE(log.entries().empty());
    // One letter more than a known name must not match it; names are compared whole.
    EXPECT_EQ(ButtonAnimations::Find(feels, "Cards"), feels.at("Default"));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].message.find("\"Cards\""), std::string::npos);
    // With no default feel to fall back to the result is null, which a caller has to handle. This
    // lookup logs as well, bringing the count to two.
    EXPECT_EQ(ButtonAnimations::Find({}, "Card"), nullptr);
    EXPECT_EQ(log.entries().size(), 2u);
}

TEST(ButtonAnimations, LoadNamesAMissingOrBrokenFileAndLeavesTheFeelsAsTheyWere) {
    testing_support::TempFolder folder;
    ButtonAnimations::Feels feels;
    ASSERT_FALSE(ButtonAnimations::Load(feels).has_value());
    // Taken after a successful load, so the two failing loads below have real contents that they
    // could spoil.
    const auto shipped = feels;

    const auto missing = ButtonAnimations::Load(folder.path() / "none.json", feels);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->field, "(file)");
    EXPECT_NE(missing->ToString().find("none.json"), std::string::npos);

    const auto path = folder.path() / "feels.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before Load opens it. The text is valid JSON; only the zero duration is refused.
    std::ofstream(path) << File(R"("duration": 0)");
    const auto broken = ButtonAnimations::Load(path, feels);
    ASSERT_TRUE(broken.has_value());
    EXPECT_EQ(broken->field, "feels[0].duration");
    EXPECT_EQ(feels, shipped);
}
