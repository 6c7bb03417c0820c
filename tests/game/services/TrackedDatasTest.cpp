/*
 * Checks how a play record turns into JSON text and back, and how its date type counts ticks.
 * Sample supplies the filled record shared by the layout and round-trip tests, so changing its
 * values means changing the literals the layout test compares. Writing is judged by parsing ToJson
 * with nlohmann, independently of FromJson; reading is judged by round trips, by loosely shaped
 * text and by text that has to be refused.
 */
#include "game/services/TrackedDatas.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <limits>
#include <string>
#include <vector>

using TG::Studio::Analytics::SerializableDateTime;
using TG::Studio::Analytics::TrackedDatas;

namespace {

// 125.37 and 0.1 have no exact binary form, so text with too few digits would read back as a
// different float.
TrackedDatas Sample() {
    TrackedDatas record;
    record.timePlayed = 125.37f;
    record.timeSessionPlayed = 0.1f;
    record.lastDateConnection = SerializableDateTime::FromDate(2026, 12, 26, 1, 2, 3);
    record.totalDailySession = 4;
    record.li_StratProgression = {{3, 2}, {-1, 7}};
    record.playerDatas = {5, 6, 99.5f};
    return record;
}

// The member names of an object in the order the text has them.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    // The order is meaningful only because the parameter is an ordered_json; plain nlohmann::json
    // sorts its keys.
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

TEST(TrackedDatas, JsonHoldsTheMembersInTheirOrderAndNames) {
    const auto json = nlohmann::ordered_json::parse(Sample().ToJson());
    EXPECT_EQ(Keys(json),
              (std::vector<std::string>{"timePlayed", "timeSessionPlayed", "lastDateConnection",
                                        "totalDailySession", "li_StratProgression", "playerDatas"}));
    EXPECT_EQ(Keys(json["lastDateConnection"]), std::vector<std::string>{"longTimeTicks"});
    EXPECT_EQ(Keys(json["playerDatas"]),
              (std::vector<std::string>{"nbrOfDeaths", "nbrOfCross", "lastTimeOfDeath"}));
    // Fatal, because json is const and indexing a const array past its end is undefined.
    ASSERT_EQ(json["li_StratProgression"].size(), 2u);
    EXPECT_EQ(Keys(json["li_StratProgression"][0]),
              (std::vector<std::string>{"stratLvl", "totalTimesCompleted"}));

    EXPECT_EQ(json["timePlayed"].get<float>(), 125.37f);
    EXPECT_EQ(json["lastDateConnection"]["longTimeTicks"].get<int64_t>(),
              Sample().lastDateConnection.longTimeTicks);
    EXPECT_EQ(json["li_StratProgression"][1]["stratLvl"], -1);
    EXPECT_EQ(json["playerDatas"]["nbrOfCross"], 6);
}

TEST(TrackedDatas, AFreshRecordHasAnEmptyListAndZeroCounters) {
    const auto json = nlohmann::json::parse(TrackedDatas{}.ToJson());
    // Checked apart from empty(), which is also true for a JSON null.
    EXPECT_TRUE(json["li_StratProgression"].is_array());
    EXPECT_TRUE(json["li_StratProgression"].empty());
    EXPECT_EQ(json["playerDatas"]["nbrOfDeaths"], 0);
    EXPECT_EQ(json["lastDateConnection"]["longTimeTicks"], 0);
}

TEST(TrackedDatas, RoundTripsExactly) {
    std::vector<TrackedDatas> records{TrackedDatas{}, Sample()};
    // Limits of each number type: the smallest denormal is lost if the text rounds it to zero, and
    // INT_MIN if its sign is handled after the digits.
    TrackedDatas extreme;
    extreme.timePlayed = std::numeric_limits<float>::max();
    extreme.timeSessionPlayed = std::numeric_limits<float>::denorm_min();
    extreme.lastDateConnection.longTimeTicks = std::numeric_limits<int64_t>::min();
    extreme.totalDailySession = INT_MIN;
    extreme.li_StratProgression = {{INT_MAX, INT_MIN}};
    extreme.playerDatas = {INT_MAX, -1, -0.333333343f};
    records.push_back(extreme);
    TrackedDatas many;
    for (int i = 0; i < 50; ++i)
        many.li_StratProgression.push_back({i, i * i});
    many.timePlayed = 16777216.0f;  // where adding a frame no longer moves a float
    records.push_back(many);

    for (const TrackedDatas& record : records) {
        const std::string text = record.ToJson();
        SCOPED_TRACE(text);
        const auto read = TrackedDatas::FromJson(text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, record);
        EXPECT_EQ(read->ToJson(), text);
    }
}

TEST(TrackedDatas, ReadsMembersInAnyOrderSkipsUnknownOnesAndKeepsDefaultsForMissingOnes) {
    // The list entry has no stratLvl, so it keeps 0 and becomes {0, 3}. The whole number 2 is
    // accepted for the float lastTimeOfDeath, and the nested unknown "extra" has to be skipped to
    // its end.
    const auto read = TrackedDatas::FromJson(
        R"( {"playerDatas":{"lastTimeOfDeath":2,"extra":[1,{"a":null}]},"future":"x","timePlayed":12.5,
             "li_StratProgression":[{"totalTimesCompleted":3}],"totalDailySession":2} )");
    ASSERT_TRUE(read.has_value());
    TrackedDatas expected;
    expected.timePlayed = 12.5f;
    expected.totalDailySession = 2;
    expected.li_StratProgression = {{0, 3}};
    expected.playerDatas.lastTimeOfDeath = 2;
    EXPECT_EQ(*read, expected);
}

TEST(TrackedDatas, TextThatIsNoRecordGivesNothing) {
    // One bad member rejects the whole record. The integers lie one step outside their range:
    // 2147483648 is INT_MAX + 1, -2147483649 is INT_MIN - 1, and 9223372036854775808 is one above
    // the largest int64_t.
    const char* cases[] = {
        "",
        "not json",
        "{\"timePlayed\":1",
        "[]",
        "42",
        "null",
        R"({"timePlayed":"12"})",
        R"({"timePlayed":1e39})",  // beyond float
        R"({"totalDailySession":2147483648})",
        R"({"totalDailySession":1.5})",
        R"({"totalDailySession":true})",
        R"({"lastDateConnection":5})",
        R"({"lastDateConnection":{"longTimeTicks":9223372036854775808}})",
        R"({"li_StratProgression":{}})",
        R"({"li_StratProgression":[1]})",
        R"({"li_StratProgression":[{"stratLvl":-2147483649}]})",
        R"({"playerDatas":[]})",
        R"({"playerDatas":{"nbrOfCross":null}})",
        "{\"timePlayed\":1}trailing",
    };
    for (const char* text : cases)
        EXPECT_FALSE(TrackedDatas::FromJson(text).has_value()) << text;
}

// StratCompleted returns the level's new total. Level 3 gives 1, 2, 3 and level 5 gives 1, 2
// although the calls are interleaved, and five calls leave two list entries.
TEST(TrackedDatas, StratCompletedCountsEachLevelOnItsOwn) {
    TrackedDatas record;
    const struct {
        int level;
        int expected;
    } calls[] = {{3, 1}, {3, 2}, {5, 1}, {3, 3}, {5, 2}};
    for (const auto& call : calls)
        EXPECT_EQ(record.StratCompleted(call.level), call.expected) << "level " << call.level;
    EXPECT_EQ(record.li_StratProgression.size(), 2u);
}

// The 730,485 days are five 400-year cycles of 146,097 days each.
TEST(SerializableDateTime, TicksCountFromTheFirstDayOfYearOneAndDaysFollowTheCalendar) {
    // 2001-01-01 is 730,485 days after 0001-01-01 in the proleptic Gregorian calendar.
    EXPECT_EQ(SerializableDateTime::FromDate(2001, 1, 1).longTimeTicks,
              730'485 * SerializableDateTime::kTicksPerDay);
    EXPECT_EQ(SerializableDateTime::FromDate(1, 1, 1).longTimeTicks, 0);
    EXPECT_EQ(SerializableDateTime::FromDate(1, 1, 1, 0, 0, 1).longTimeTicks,
              SerializableDateTime::kTicksPerSecond);
    const auto evening = SerializableDateTime::FromDate(2026, 3, 15, 23, 59, 59);
    EXPECT_TRUE(evening.SameCalendarDate(SerializableDateTime::FromDate(2026, 3, 15)));
    EXPECT_FALSE(evening.SameCalendarDate(SerializableDateTime::FromDate(2026, 3, 16)));
    // Same day of the month, different month: comparing day numbers within the month would wrongly
    // match.
    EXPECT_FALSE(evening.SameCalendarDate(SerializableDateTime::FromDate(2026, 4, 15)));
    // Ticks before the zero point round down, so -1 belongs to day -1; plain integer division
    // would give 0.
    EXPECT_EQ(SerializableDateTime{-1}.day(), -1);
}

}  // namespace
