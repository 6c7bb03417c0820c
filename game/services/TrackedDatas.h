// The studio's persistent play-time record: play time, the last connection's date, the daily
// session count, level completions and player counters, kept as JSON text in the preference store
// under "Studio.TrackedDatas" and rewritten every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TG::Studio::Analytics {

// A date and time as 100-nanosecond ticks since the first day of year 1 (local wall-clock time).
struct SerializableDateTime {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    int64_t longTimeTicks = 0;

    // The calendar day, counted from the first day of year 1 (0 for the default date).
    int64_t day() const;
    bool SameCalendarDate(const SerializableDateTime& other) const { return day() == other.day(); }

    static SerializableDateTime FromDate(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                                         int second = 0);
    // The current local date and time, or what the source set by SetNowSource gives.
    static SerializableDateTime Now();
    // For tests and replays: the clock that Now reads; null restores the system clock.
    static void SetNowSource(std::function<SerializableDateTime()> source);

    friend bool operator==(const SerializableDateTime&, const SerializableDateTime&) = default;
};

struct StratProgression {
    int stratLvl = 0;
    int totalTimesCompleted = 0;
    friend bool operator==(const StratProgression&, const StratProgression&) = default;
};

struct PlayerDatas {
    int nbrOfDeaths = 0;
    int nbrOfCross = 0;
    float lastTimeOfDeath = 0;  // seconds of timePlayed at the last death
    friend bool operator==(const PlayerDatas&, const PlayerDatas&) = default;
};

struct TrackedDatas {
    static constexpr const char* kPlayerPrefKey = "Studio.TrackedDatas";

    float timePlayed = 0;         // seconds of scaled time over every run
    float timeSessionPlayed = 0;  // seconds of scaled time in this run
    SerializableDateTime lastDateConnection;
    int totalDailySession = 0;
    std::vector<StratProgression> li_StratProgression;
    PlayerDatas playerDatas;

    // The record in the preference store: a fresh one when there is none, or (with a
    // "[WARNING]") when the stored text is not a record.
    static TrackedDatas Load();
    // Stores the record under kPlayerPrefKey.
    void Save() const;

    // The completion count of `_stratLevel` after adding this one.
    int StratCompleted(int _stratLevel);

    // JSON text with the members in the order above. Numbers are the shortest text that reads
    // back to the same value.
    void WriteJson(std::string& out) const;
    std::string ToJson() const;
    // Reads what WriteJson writes. Members may come in any order; missing ones keep their
    // defaults, unknown ones are skipped; anything else (not JSON, a member of the wrong type, an
    // integer beyond 32 bits where one is expected, a number that is not finite) gives nothing.
    static std::optional<TrackedDatas> FromJson(std::string_view text);

    friend bool operator==(const TrackedDatas&, const TrackedDatas&) = default;
};

// Adds one, stopping at the largest int (a stored counter may hold anything).
inline int SaturatingIncrement(int& counter) {
    if (counter < INT32_MAX) ++counter;
    return counter;
}

}  // namespace TG::Studio::Analytics
