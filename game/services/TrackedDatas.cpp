/*
 * Converts the play-time record to JSON text and back, keeps it in the preference store, and
 * supplies the local clock that dates it. Save passes through WriteJson, and Load through
 * FromJson, which fills a local record and hands it over only when every member it knows has
 * passed its checks. One bad member therefore rejects the whole text, and Load answers with a
 * fresh record. The member names are spelled out separately in WriteJson and FromJson and must
 * stay the same in both, because a name that is not found counts as absent and silently leaves the
 * default.
 */
#include "game/services/TrackedDatas.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace TG::Studio::Analytics {

namespace {

// Floats read straight into float (strtof), so a stored value comes back bit for bit.
using Json =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// A function-local static is built on first use, so the source can be set or read at any point of
// start-up. An empty function means the system clock.
std::function<SerializableDateTime()>& NowSource() {
    static std::function<SerializableDateTime()> source;
    return source;
}

// Rounds down where C++ division rounds toward zero. With a = -1 and b = 10 the quotient is 0 and
// the remainder -1, so the result is corrected to -1; a tick just before year 1 thus falls on day
// -1 instead of sharing day 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void AppendFloat(std::string& out, float value) {
    // The record's times only grow by frame steps; a value that is not finite cannot be written
    // as JSON, and 0 keeps the rest of the record readable.
    if (!std::isfinite(value)) value = 0;
    // The shortest text of a float fits well within 32 characters, so the conversion's error code
    // is not checked.
    char buffer[32];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
    // Written as a float even when whole, so a reader keeps it one (and -0 keeps its sign).
    if (std::string_view(buffer, static_cast<std::size_t>(end - buffer)).find_first_of(".e") ==
        std::string_view::npos)
        out += ".0";
}

template <class Integer>
void AppendInteger(std::string& out, Integer value) {
    // The longest 64-bit value, the lowest negative one, takes 20 characters.
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Each reader leaves `field` as it is when `json` has no `name`, and fails on a wrong type.
bool ReadFloat(const Json& json, const char* name, float& field) {
    const auto it = json.find(name);
    if (it == json.end()) return true;
    if (!it->is_number()) return false;
    // A whole number written without a point, such as 5, is parsed as an integer and is still
    // accepted here. Each kind is fetched as its own type before the conversion, so a large
    // unsigned value does not pass through a signed one.
    const float value = it->is_number_float()      ? it->get<float>()
                        : it->is_number_unsigned() ? static_cast<float>(it->get<std::uint64_t>())
                                                   : static_cast<float>(it->get<std::int64_t>());
    if (!std::isfinite(value)) return false;
    field = value;
    return true;
}

bool ReadInt64(const Json& json, const char* name, int64_t& field) {
    const auto it = json.find(name);
    if (it == json.end()) return true;
    // The parser keeps non-negative integers as unsigned, and is_number_integer is true for those
    // as well, so this branch has to come first to catch values above the int64 maximum. A number
    // such as 5.0 is a float and fails the later test.
    if (it->is_number_unsigned()) {
        if (it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int64_t>::max()))
            return false;
        field = static_cast<int64_t>(it->get<std::uint64_t>());
        return true;
    }
    if (!it->is_number_integer()) return false;
    field = it->get<std::int64_t>();
    return true;
}

bool ReadInt(const Json& json, const char* name, int& field) {
    // Starting from the field's own value lets an absent member pass the range check and write
    // back what was there. The check comes before the cast, so 2147483648 is refused instead of
    // wrapping to a negative count.
    int64_t value = field;
    if (!ReadInt64(json, name, value)) return false;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
    field = static_cast<int>(value);
    return true;
}

// An object member: absent is fine, present must be an object.
const Json* ObjectMember(const Json& json, const char* name, bool& ok) {
    // A null result has two meanings: with ok still true the member is absent, with ok false
    // something has failed. ok is never set back to true here.
    const auto it = json.find(name);
    if (it == json.end()) return nullptr;
    if (!it->is_object()) ok = false;
    return ok ? &*it : nullptr;
}

}  // namespace

int64_t SerializableDateTime::day() const {
    return FloorDiv(longTimeTicks, kTicksPerDay);
}

SerializableDateTime SerializableDateTime::FromDate(int year, unsigned month, unsigned day, int hour,
                                                    int minute, int second) {
    using namespace std::chrono;
    // sys_days counts from 1970, so the first day of year 1 is subtracted to move the origin. 2
    // January of year 1 at 01:00 is 1 day and 3600 seconds, or 900,000,000,000 ticks.
    const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    const sys_days first{std::chrono::year{1} / January / 1};
    const int64_t days = (date - first).count();
    return {days * kTicksPerDay + (int64_t{hour} * 3600 + minute * 60 + second) * kTicksPerSecond};
}

SerializableDateTime SerializableDateTime::Now() {
    if (NowSource()) return NowSource()();
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0. Its seconds can reach 60 on a leap second, and
    // without the limit 23:59:60 would land on the next calendar day.
    SerializableDateTime date = FromDate(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                         static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min,
                                         std::min(local.tm_sec, 59));
    const auto fraction =
        now.time_since_epoch() - std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch());
    // The broken-down time has whole seconds only, so the rest is added here: a quarter second is
    // 250,000,000 nanoseconds, or 2,500,000 ticks.
    date.longTimeTicks += std::chrono::duration_cast<std::chrono::nanoseconds>(fraction).count() / 100;
    return date;
}

void SerializableDateTime::SetNowSource(std::function<SerializableDateTime()> source) {
    NowSource() = std::move(source);
}

int TrackedDatas::StratCompleted(int _stratLevel) {
    // Entries stay in the order in which levels were first completed. If loaded text lists a level
    // twice, only the first entry goes on counting.
    for (StratProgression& entry : li_StratProgression)
        if (entry.stratLvl == _stratLevel) return SaturatingIncrement(entry.totalTimesCompleted);
    li_StratProgression.push_back({_stratLevel, 1});
    return 1;
}

// Appends to `out` without clearing it, so a caller that reuses a buffer must empty it first, as
// Save does.
void TrackedDatas::WriteJson(std::string& out) const {
    out += "{\"timePlayed\":";
    AppendFloat(out, timePlayed);
    out += ",\"timeSessionPlayed\":";
    AppendFloat(out, timeSessionPlayed);
    out += ",\"lastDateConnection\":{\"longTimeTicks\":";
    AppendInteger(out, lastDateConnection.longTimeTicks);
    out += "},\"totalDailySession\":";
    AppendInteger(out, totalDailySession);
    out += ",\"li_StratProgression\":[";
    for (std::size_t i = 0; i < li_StratProgression.size(); ++i) {
        out += i == 0 ? "{\"stratLvl\":" : ",{\"stratLvl\":";
        AppendInteger(out, li_StratProgression[i].stratLvl);
        out += ",\"totalTimesCompleted\":";
        AppendInteger(out, li_StratProgression[i].totalTimesCompleted);
        out += '}';
    }
    out += "],\"playerDatas\":{\"nbrOfDeaths\":";
    AppendInteger(out, playerDatas.nbrOfDeaths);
    out += ",\"nbrOfCross\":";
    AppendInteger(out, playerDatas.nbrOfCross);
    out += ",\"lastTimeOfDeath\":";
    AppendFloat(out, playerDatas.lastTimeOfDeath);
    out += "}}";
}

std::string TrackedDatas::ToJson() const {
    std::string out;
    WriteJson(out);
    return out;
}

std::optional<TrackedDatas> TrackedDatas::FromJson(std::string_view text) {
    // With exceptions off, malformed text yields a discarded value, which is not an object, so the
    // next test rejects it along with valid JSON of another kind.
    const Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;
    TrackedDatas record;
    bool ok = ReadFloat(json, "timePlayed", record.timePlayed) &&
              ReadFloat(json, "timeSessionPlayed", record.timeSessionPlayed) &&
              ReadInt(json, "totalDailySession", record.totalDailySession);
    // If a read above failed, ObjectMember returns null even for a present member, so the
    // assignment below cannot turn ok back to true.
    if (const Json* date = ObjectMember(json, "lastDateConnection", ok))
        ok = ReadInt64(*date, "longTimeTicks", record.lastDateConnection.longTimeTicks);
    if (const Json* player = ok ? ObjectMember(json, "playerDatas", ok) : nullptr)
        ok = ReadInt(*player, "nbrOfDeaths", record.playerDatas.nbrOfDeaths) &&
             ReadInt(*player, "nbrOfCross", record.playerDatas.nbrOfCross) &&
             ReadFloat(*player, "lastTimeOfDeath", record.playerDatas.lastTimeOfDeath);
    if (!ok) return std::nullopt;
    if (const auto list = json.find("li_StratProgression"); list != json.end()) {
        if (!list->is_array()) return std::nullopt;
        // A single bad entry rejects the whole record, not just that entry.
        for (const Json& item : *list) {
            if (!item.is_object()) return std::nullopt;
            StratProgression entry;
            if (!ReadInt(item, "stratLvl", entry.stratLvl) ||
                !ReadInt(item, "totalTimesCompleted", entry.totalTimesCompleted))
                return std::nullopt;
            record.li_StratProgression.push_back(entry);
        }
    }
    return record;
}

TrackedDatas TrackedDatas::Load() {
    const std::string text = engine::PlayerPrefs::GetString(kPlayerPrefKey);
    // Blank text gives a fresh record without a warning, which is left for text that is there but
    // cannot be read.
    if (text.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return {};
    if (std::optional<TrackedDatas> record = FromJson(text)) return std::move(*record);
    engine::Log::Warning(std::string("[WARNING] The record under ") + kPlayerPrefKey +
                         " could not be read; starting a fresh one.");
    return {};
}

void TrackedDatas::Save() const {
    // One buffer for every frame's write: its capacity stays, so storing allocates nothing.
    static std::string buffer;
    buffer.clear();
    WriteJson(buffer);
    engine::PlayerPrefs::SetString(kPlayerPrefKey, buffer);
}

}  // namespace TG::Studio::Analytics
