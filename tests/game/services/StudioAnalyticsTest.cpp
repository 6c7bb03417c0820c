/*
 * Checks how StudioAnalytics measures play time, counts daily sessions, sends its events and keeps
 * its record in the preference store. Most tests place the component in a running engine with a
 * fixed date, step frames and compare three things: the record in memory, the stored record and
 * the events written. A second fixture starts several engines in turn on one data folder to follow
 * the record from run to run. The source of the current date is static, so both fixtures take
 * theirs out at the end.
 */
#include "game/services/StudioAnalytics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/persistence/PlayerPrefsWipe.h"
#include "tests/game/services/ServicesTestSupport.h"

using services_test::WrittenEvent;
using TG::Studio::Analytics::SerializableDateTime;
using TG::Studio::Analytics::StudioAnalytics;
using TG::Studio::Analytics::TrackedDatas;

namespace {

class StudioAnalyticsTest : public services_test::ServicesTest {
  protected:
    // The date is fixed before a component is placed, because the session count is decided at its
    // start from today's date.
    StudioAnalyticsTest() { SetToday(SerializableDateTime::FromDate(2026, 5, 20, 14, 30)); }
    ~StudioAnalyticsTest() override { SerializableDateTime::SetNowSource(nullptr); }

    void SetToday(SerializableDateTime today) {
        // The lambda holds its own copy of the date, so it stays valid after this call returns.
        SerializableDateTime::SetNowSource([today] { return today; });
    }
    StudioAnalytics* Place() { return engine::GameObject::Create("Studio")->AddComponent<StudioAnalytics>(); }
    static TrackedDatas Stored() {
        // Reads the preference store and not the record in memory, which lets tests tell the two
        // apart.
        auto record = TrackedDatas::FromJson(engine::PlayerPrefs::GetString(TrackedDatas::kPlayerPrefKey));
        // A non-fatal check, because fatal gtest assertions cannot be used in a function that
        // returns a value. The empty record below keeps the test going after a failure.
        EXPECT_TRUE(record.has_value());
        return record.value_or(TrackedDatas{});
    }
    static void Store(const TrackedDatas& record) { record.Save(); }
};

TEST_F(StudioAnalyticsTest, MilestonesAt125SecondsOfPlayFromZeroAreEachSentOnce) {
    HostSdk();
    Place();
    // 125 s in frames of 1/60 s. The SDK is initialised after half a second, long before the first
    // milestone at 10 s.
    Step(125 * 60);
    // The play time is a sum of 7500 float steps, so it is checked within a tenth of a second of
    // 125.
    ASSERT_GE(StudioAnalytics::trackedDatas().timePlayed, 124.9f);
    ASSERT_LT(StudioAnalytics::trackedDatas().timePlayed, 125.1f);

    for (const std::string scope : {"TimePlayed", "TimeSessionPlayed"}) {
        SCOPED_TRACE(scope);
        // 125 s holds two full minutes; the third would need 180 s.
        std::vector<WrittenEvent> expected{{"Playtime:" + scope + ":InMinutes:1", 0},
                                           {"Playtime:" + scope + ":InMinutes:2", 0}};
        EXPECT_EQ(Written("Playtime:" + scope + ":InMinutes:"), expected);
        expected.clear();
        // Steps of ten seconds up to 120 give twelve events; 130 s is not reached.
        for (int seconds = 10; seconds <= 120; seconds += 10)
            expected.push_back({"Playtime:" + scope + ":InSeconds:" + std::to_string(seconds), 0});
        EXPECT_EQ(Written("Playtime:" + scope + ":InSeconds:"), expected);
    }
    // Nothing else changes in this scene, so the record is stored by itself once a second: the
    // preference store holds the play time of at most a second ago, and all of it after a quit.
    EXPECT_LE(StudioAnalytics::trackedDatas().timePlayed - Stored().timePlayed,
              StudioAnalytics::kStoreEverySeconds + 1e-3);
    // At least 124.9 s were played and the store lags by at most a second, which leaves 123.9 s.
    EXPECT_GT(Stored().timePlayed, 123.9f);
    // Quitting stores the record at once, so the lag of up to a second disappears.
    engine_.SendApplicationQuit();
    EXPECT_EQ(Stored().timePlayed, StudioAnalytics::trackedDatas().timePlayed);
}

TEST_F(StudioAnalyticsTest, TheRecordRidesAlongWithAFramesOtherChangesAndIsStoredAloneOnceASecond) {
    Place();
    Step(2);
    // A quiet frame right after a store leaves the record in memory only.
    const float stored = Stored().timePlayed;
    // A single frame after the last store is well inside the second, so the stored time must not
    // move.
    Step(1);
    EXPECT_EQ(Stored().timePlayed, stored);
    EXPECT_LT(Stored().timePlayed, StudioAnalytics::trackedDatas().timePlayed);
    // A frame that commits another change anyway takes the record with it.
    engine::PlayerPrefs::SetInt("SomethingElse", 1);
    Step(1);
    EXPECT_EQ(Stored().timePlayed, StudioAnalytics::trackedDatas().timePlayed);
    // Alone, it is stored again once a second has passed since, and not before.
    const float ridden = Stored().timePlayed;
    // 58 quiet frames are less than a second since the record was last stored. The two frames
    // added below make 60, a full second.
    Step(58);
    EXPECT_EQ(Stored().timePlayed, ridden);
    Step(2);
    EXPECT_GT(Stored().timePlayed, ridden);
    // A pause stores it before the store commits.
    Step(1);
    // The frame before left the record ahead of the store; the pause must bring them level without
    // waiting for the second to pass.
    engine_.SendApplicationPause(true);
    EXPECT_EQ(Stored().timePlayed, StudioAnalytics::trackedDatas().timePlayed);
}

TEST_F(StudioAnalyticsTest, MilestonesGoOnFromTheStoredPlayTimeWhileTheSessionStartsAtZero) {
    TrackedDatas record;
    record.timePlayed = 175.0f;  // 2 minutes 55 seconds
    // A leftover session time that must be dropped at the start; going on from 40 s would send the
    // 50 s milestone and not the 10 s one.
    record.timeSessionPlayed = 40.0f;
    Store(record);
    HostSdk();
    Place();
    Step(10 * 60);
    // 175 s and 10 s more make 185 s, which passes 180 alone: that is both minute 3 and second
    // 180. The milestones below 175 s belong to earlier play and are not sent again.
    EXPECT_EQ(Written("Playtime:TimePlayed:"),
              (std::vector<WrittenEvent>{{"Playtime:TimePlayed:InMinutes:3", 0},
                                         {"Playtime:TimePlayed:InSeconds:180", 0}}));
    EXPECT_EQ(Written("Playtime:TimeSessionPlayed:"),
              (std::vector<WrittenEvent>{{"Playtime:TimeSessionPlayed:InSeconds:10", 0}}));
}

TEST_F(StudioAnalyticsTest, PlayTimeIsScaledTime) {
    Place();
    Step();
    const float before = StudioAnalytics::trackedDatas().timePlayed;
    engine::Time::setTimeScale(0);
    // Sixty frames at scale 0 add nothing, so the times compare exactly equal.
    Step(60);
    EXPECT_EQ(StudioAnalytics::trackedDatas().timePlayed, before);
    engine::Time::setTimeScale(1);
}

TEST_F(StudioAnalyticsTest, EventsTrackedBeforeTheSdkIsReadyFollowInOrderOnceItAnnouncesItself) {
    HostSdk();
    StudioAnalytics* analytics = Place();
    Step();
    analytics->TrackDesignEvent("Early:1", 1);
    analytics->TrackDesignEvent("Early:2", 2);
    EXPECT_TRUE(Written().empty());
    // The two events above and the session event, which was queued first at the start.
    EXPECT_EQ(analytics->eventsBacklog.size(), 3u);
    StepUntilSdkInitialised();
    EXPECT_TRUE(analytics->eventsBacklog.empty());
    analytics->TrackDesignEvent("Late", 3);
    // The backlog goes out in the order it was filled, and an event tracked after the SDK is ready
    // follows it.
    EXPECT_EQ(Written(),
              (std::vector<WrittenEvent>{
                  {"Miscellaneous:DailySessions:0", 0}, {"Early:1", 1}, {"Early:2", 2}, {"Late", 3}}));
}

TEST_F(StudioAnalyticsTest, StudioEventsCarryTheirNamesAndValues) {
    HostSdk();
    StudioAnalytics* analytics = Place();
    StepUntilSdkInitialised();
    TrackedDatas& record = StudioAnalytics::trackedDatas();
    // Set by hand so that values are predictable. No frame runs before the events are read, so the
    // time stays at 75.7 and is sent as the whole number 75.
    record.timePlayed = 75.7f;

    analytics->TrackStratLevelCompleted(3);
    analytics->TrackStratLevelCompleted(3);
    analytics->TrackUpgradeProgression("Speed", 4);
    analytics->TrackOnboarding("FirstTap", 2);
    analytics->TrackDesignEventWithPlaytime("Custom:Event");
    // With no earlier death the interval is the full play time, cut down to 75.
    analytics->TrackPlayerDeath();  // 75.7 s since no death
    record.timePlayed = 100.2f;
    // 100.2 - 75.7 = 24.5 s, sent as 24.
    analytics->TrackPlayerDeath();  // 24.5 s since the first
    analytics->TrackPlayerCrossPath();
    analytics->TrackPlayerCrossPath();

    // Completing level 3 twice raises the number at the end of the name from 1 to 2, while
    // crossings carry a count but the value 0.
    const std::vector<WrittenEvent> expected{
        {"Strat:3Completed:1", 75},    {"Strat:3Completed:2", 75},   {"Upgrade:General:Speed:lvl_4", 75},
        {"Onboarding:2_FirstTap", 75}, {"Custom:Event", 75},         {"Player:Death:Death_1", 75},
        {"Player:Death:Death_2", 24},  {"Player:Cross:Crossh_1", 0}, {"Player:Cross:Crossh_2", 0}};
    std::vector<WrittenEvent> written = Written();
    // The session event sent at the start is not part of this test and is taken out before
    // comparing.
    std::erase_if(written, [](const WrittenEvent& e) { return e.name.rfind("Miscellaneous:", 0) == 0; });
    EXPECT_EQ(written, expected);
    EXPECT_EQ(record.playerDatas.lastTimeOfDeath, 100.2f);
    Step();
    // The entry reads as level 3, completed 2 times.
    EXPECT_EQ(Stored().li_StratProgression, (std::vector<TG::Studio::Analytics::StratProgression>{{3, 2}}));
    EXPECT_EQ(Stored().playerDatas.nbrOfCross, 2);
}

TEST_F(StudioAnalyticsTest, ASecondInstanceRemovesItselfAndLeavesTheSessionAlone) {
    HostSdk();
    TrackedDatas record;
    record.totalDailySession = 2;
    // An earlier hour on the fixed date, so the first instance counts a further session today: 2
    // becomes 3.
    record.lastDateConnection = SerializableDateTime::FromDate(2026, 5, 20, 8);
    Store(record);
    StudioAnalytics* first = Place();
    StepUntilSdkInitialised();
    Step(60);
    const TrackedDatas before = StudioAnalytics::trackedDatas();
    ASSERT_EQ(before.totalDailySession, 3);
    ASSERT_GT(before.timeSessionPlayed, 1.0f);

    // A weak reference becomes null when the object goes, so the removal can be checked without
    // touching a destroyed component.
    engine::WeakRef<StudioAnalytics> second = Place();
    EXPECT_TRUE(second->isDuplicate());
    Step();
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(StudioAnalytics::Instance(), first);
    const TrackedDatas& after = StudioAnalytics::trackedDatas();
    // A duplicate that ran the start code would have raised this to 4.
    EXPECT_EQ(after.totalDailySession, 3);
    // One frame's worth more, counted once.
    EXPECT_NEAR(after.timeSessionPlayed, before.timeSessionPlayed + 1.0f / 60, 1e-4f);
    EXPECT_NEAR(after.timePlayed, before.timePlayed + 1.0f / 60, 1e-4f);
    EXPECT_EQ(Written("Miscellaneous:DailySessions:"),
              (std::vector<WrittenEvent>{{"Miscellaneous:DailySessions:3", 0}}));
}

TEST_F(StudioAnalyticsTest, AnUnreadableStoredRecordGivesAFreshOneWithAWarning) {
    engine::PlayerPrefs::SetString(TrackedDatas::kPlayerPrefKey, "{\"timePlayed\": oops");
    // Capturing begins before the component is placed, so a warning given while the record loads
    // is not missed.
    engine::LogCapture log;
    Place();
    Step();
    EXPECT_TRUE(log.Contains("[WARNING]"));
    EXPECT_FALSE(log.Contains("[ERROR]"));
    const TrackedDatas& record = StudioAnalytics::trackedDatas();
    // A fresh record starts from zero, so it holds exactly the one frame stepped.
    EXPECT_NEAR(record.timePlayed, 1.0f / 60, 1e-6f);
    EXPECT_EQ(record.totalDailySession, 0);
    EXPECT_TRUE(record.li_StratProgression.empty());
    EXPECT_EQ(Stored().timePlayed, record.timePlayed);  // the broken text is replaced
}

TEST_F(StudioAnalyticsTest, BlankStoredTextIsAFreshRecordWithoutAWarning) {
    engine::PlayerPrefs::SetString(TrackedDatas::kPlayerPrefKey, " \n\t ");
    engine::LogCapture log;
    Place();
    Step();
    EXPECT_FALSE(log.Contains("[WARNING]"));
    EXPECT_EQ(StudioAnalytics::trackedDatas().totalDailySession, 0);
}

TEST_F(StudioAnalyticsTest, HugeStoredCountersNeitherOverflowNorBreakTheMilestones) {
    TrackedDatas record;
    // Close to the largest float, about 3.4e38. Adding a frame does not change it, and its count
    // of tens of seconds does not fit an integer.
    record.timePlayed = 3.0e38f;
    record.totalDailySession = INT32_MAX;
    // The same date as today, so the start would count one more session; from the largest 32-bit
    // value the count has to stay where it is.
    record.lastDateConnection = SerializableDateTime::FromDate(2026, 5, 20);
    record.playerDatas.nbrOfDeaths = INT32_MAX;
    Store(record);
    HostSdk();
    StudioAnalytics* analytics = Place();
    StepUntilSdkInitialised();
    analytics->TrackPlayerDeath();
    EXPECT_EQ(StudioAnalytics::trackedDatas().totalDailySession, INT32_MAX);
    EXPECT_EQ(StudioAnalytics::trackedDatas().playerDatas.nbrOfDeaths, INT32_MAX);
    // The play time does not advance at this size, so no milestone may be sent.
    EXPECT_TRUE(Written("Playtime:TimePlayed:").empty());
}

TEST_F(StudioAnalyticsTest, AfterAPrefsWipeTheRecordStartsAgainAndIsStoredFromItsFirstTenSecondsOn) {
    TrackedDatas record;
    record.timePlayed = 500;
    record.totalDailySession = 4;
    record.lastDateConnection = SerializableDateTime::FromDate(2026, 5, 20, 9);
    Store(record);
    StudioAnalytics* analytics = Place();
    Step(60);
    // The stored 4 from earlier today becomes 5, a number the wiped record must not bring back.
    ASSERT_EQ(Stored().totalDailySession, 5);

    PGSDK::PlayerPrefsWipe::DeleteAll();
    // Held back means that the record goes on counting in memory but is not written, so the wipe
    // is not undone by the next store.
    EXPECT_TRUE(analytics->recordHeldBack());
    // The fresh record keeps one non-default field, today's date as the last connection.
    EXPECT_EQ(StudioAnalytics::trackedDatas(), [] {
        TrackedDatas fresh;
        fresh.lastDateConnection = SerializableDateTime::Now();
        return fresh;
    }());
    // Nine and a half seconds of play, a commit of another change and a quit: still absent.
    Step(9 * 60 + 30);
    engine::PlayerPrefs::SetInt("SomethingElse", 1);
    // 570 frames and this one make about 9.52 s since the wipe, still short of ten. The other
    // change is committed here, and the record must not ride along with it.
    Step(1);
    // A quit normally stores the record, but the hold applies here too.
    engine_.SendApplicationQuit();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(TrackedDatas::kPlayerPrefKey));
    // The first ten seconds of play counted since the wipe store it again.
    Step(60);
    EXPECT_FALSE(analytics->recordHeldBack());
    ASSERT_TRUE(engine::PlayerPrefs::HasKey(TrackedDatas::kPlayerPrefKey));
    // 571 frames and 60 more make about 10.52 s, which also shows that the 500 s from before the
    // wipe are gone.
    EXPECT_GE(Stored().timePlayed, 10.0f);
    EXPECT_LT(Stored().timePlayed, 11.0f);
    EXPECT_EQ(Stored().totalDailySession, 0);
}

TEST_F(StudioAnalyticsTest, ADuplicateIgnoresAPrefsWipeAndIsNotCalledAfterItGoes) {
    StudioAnalytics* live = Place();
    Place();
    Step(2);
    // The duplicate removed itself; a wipe reaches only the live instance, and a gone one (the
    // sanitizer build would see a call on it) none.
    PGSDK::PlayerPrefsWipe::DeleteAll();
    EXPECT_EQ(StudioAnalytics::Instance(), live);
    EXPECT_TRUE(StudioAnalytics::Instance()->recordHeldBack());
    // With the live instance destroyed, the second wipe below must find no listener, and asking
    // for the instance must give null.
    engine::Destroy(StudioAnalytics::Instance()->gameObject());
    Step(1);
    PGSDK::PlayerPrefsWipe::DeleteAll();
    EXPECT_EQ(StudioAnalytics::Instance(), nullptr);
}

// Several runs one after the other on one data folder, each with an engine of its own.
class StudioAnalyticsRuns : public ::testing::Test {
  protected:
    StudioAnalyticsRuns() {
        // The clock and the data folder are set once, before a test creates its first engine, so
        // that its runs share them.
        engine::Time::UseManualClock();
        engine::Application::SetPersistentDataPath(folder_.path());
    }
    ~StudioAnalyticsRuns() override { SerializableDateTime::SetNowSource(nullptr); }
    static void SetToday(SerializableDateTime today) {
        SerializableDateTime::SetNowSource([today] { return today; });
    }
    static void Place() { engine::GameObject::Create("Studio")->AddComponent<StudioAnalytics>(); }
    static TrackedDatas Stored() {
        // Reads the current run's preference store, so it needs a live engine in the calling test.
        auto record = TrackedDatas::FromJson(engine::PlayerPrefs::GetString(TrackedDatas::kPlayerPrefKey));
        EXPECT_TRUE(record.has_value());
        return record.value_or(TrackedDatas{});
    }

    // Kept for the length of one test, so a record stored by one engine is there for the next.
    testing_support::TempFolder folder_;
};

TEST_F(StudioAnalyticsRuns, TheDailyCountComparesCalendarDatesAndRecordsTodayAtStart) {
    const auto today = SerializableDateTime::FromDate(2026, 5, 20, 14, 30);
    // Only an equal calendar date counts on, from 4 to 5, whatever the hour, even one later than
    // now. Another day, month or year starts again at 0, and so does an unset date.
    const struct {
        const char* why;
        SerializableDateTime lastConnection;
        int expectedCount;
    } cases[] = {
        {"same date, earlier that day", SerializableDateTime::FromDate(2026, 5, 20, 0, 0, 1), 5},
        {"same date, later that day", SerializableDateTime::FromDate(2026, 5, 20, 23, 59, 59), 5},
        {"the day before", SerializableDateTime::FromDate(2026, 5, 19, 14, 30), 0},
        {"the same day of the month a month earlier", SerializableDateTime::FromDate(2026, 4, 20, 14, 30), 0},
        {"the same date a year earlier", SerializableDateTime::FromDate(2025, 5, 20, 14, 30), 0},
        {"never recorded", SerializableDateTime{}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        engine::Engine run;  // each case is a run of its own
        SetToday(today);
        TrackedDatas record;
        record.totalDailySession = 4;
        record.lastDateConnection = c.lastConnection;
        // Saved after this round's engine exists and before the component is placed, so that its
        // start finds this record and not the last round's.
        record.Save();
        Place();
        run.Step(1.0f / 60);
        EXPECT_EQ(StudioAnalytics::trackedDatas().totalDailySession, c.expectedCount);
        // The date found at the start stays readable here, although the stored record already
        // holds today's.
        EXPECT_EQ(StudioAnalytics::lastDateConnectionOnStart(), c.lastConnection);
        EXPECT_EQ(Stored().lastDateConnection, today);
        EXPECT_EQ(Stored().totalDailySession, c.expectedCount);
    }
}

TEST_F(StudioAnalyticsRuns, ThreeStartsOnOneDateCountTwoMoreSessionsAndTheNextDayStartsAgain) {
    // The first start of a date counts as 0 and further ones as 1 and 2. The last row has the same
    // day of the month as the one before but another month, so it begins at 0 too.
    const struct {
        SerializableDateTime today;
        int expectedCount;
    } starts[] = {{SerializableDateTime::FromDate(2026, 5, 20, 9), 0},
                  {SerializableDateTime::FromDate(2026, 5, 20, 12), 1},
                  {SerializableDateTime::FromDate(2026, 5, 20, 22), 2},
                  {SerializableDateTime::FromDate(2026, 5, 21, 8), 0},
                  {SerializableDateTime::FromDate(2026, 6, 21, 8), 0}};
    for (const auto& start : starts) {
        // The engine ends with the round, so the next start knows of this one only through the
        // stored record.
        engine::Engine run;
        SetToday(start.today);
        Place();
        run.Step(1.0f / 60);
        EXPECT_EQ(StudioAnalytics::trackedDatas().totalDailySession, start.expectedCount);
    }
}

}  // namespace
