/*
 * Counts scaled play time into a static record, turns the thresholds it passes into design events,
 * and writes the record to the preference store. Awake loads the record and counts the session,
 * Start subscribes to the SDK's initialization, and Update advances both clocks and decides when
 * to store. Methods that change a counter set countsChanged_, so the next Update stores the
 * record. Events go through TrackDesignEvent, which queues them until the SDK is initialized;
 * OnSdkInitialized then sends the queue. After a wipe, heldBack_ blocks storing until something
 * new is counted.
 */
#include "game/services/StudioAnalytics.h"

#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/persistence/PlayerPrefsWipe.h"
#include "sdk/Adrova.h"

namespace TG::Studio::Analytics {

namespace {

// Whole `unit`s in `seconds`, truncated; a stored time of any size stays within int.
int WholeUnits(float seconds, float unit) {
    // 125 seconds in units of 60 give 2.08, truncated to 2.
    const double units = std::trunc(static_cast<double>(seconds) / unit);
    // The negated comparison also catches NaN, which compares false with everything. Converting
    // NaN or an out-of-range double to int is undefined, so both ends are clamped before the cast.
    if (!(units > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (units >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(units);
}

}  // namespace

void StudioAnalytics::Awake() {
    if (StudioAnalytics* live = instance_.get(); live != nullptr && live != this) {
        // Counting again here would reset the session time and count a session mid-run.
        duplicate_ = true;
        engine::Destroy(this);
        return;
    }
    instance_ = this;
    engine::DontDestroyOnLoad(gameObject());

    const SerializableDateTime today = SerializableDateTime::Now();
    trackedDatas_ = TrackedDatas::Load();
    // The stored session time belongs to the previous run, so only the total carries over.
    trackedDatas_.timeSessionPlayed = 0;
    // Copied before today's date overwrites it below.
    lastDateConnectionOnStart_ = trackedDatas_.lastDateConnection;
    // The first session on a date counts as 0, the second as 1, the third as 2; a start on another
    // date goes back to 0.
    if (lastDateConnectionOnStart_.SameCalendarDate(today))
        SaturatingIncrement(trackedDatas_.totalDailySession);
    else
        trackedDatas_.totalDailySession = 0;
    // Recorded after counting, so the next start on the same date counts one more session.
    trackedDatas_.lastDateConnection = today;

    // Starting from the loaded total keeps milestones of earlier runs from being sent again: 125
    // stored seconds give 2 and 12, so the next ones are 3 minutes and 130 seconds.
    lastMaxPlayedInMinutes = WholeUnits(trackedDatas_.timePlayed, 60);
    lastMaxPlayedIn10S = WholeUnits(trackedDatas_.timePlayed, 10);
    StoreRecord();
    PGSDK::PlayerPrefsWipe::AddListener(engine::Delegate<void()>(this, &StudioAnalytics::OnPlayerPrefsWiped));
}

void StudioAnalytics::OnPlayerPrefsWiped() {
    if (duplicate_) return;
    // The session time drops to 0 with the rest of the record, so the session milestones must drop
    // too, or none would be sent until play passed the old ones again. countsChanged_ is cleared
    // because a count still pending from the old record would lift the hold in the next Update.
    trackedDatas_ = TrackedDatas{};
    trackedDatas_.lastDateConnection = SerializableDateTime::Now();
    lastDateConnectionOnStart_ = trackedDatas_.lastDateConnection;
    lastMaxPlayedInMinutes = 0;
    lastMaxPlayedIn10S = 0;
    lastMaxSessionPlayedInMinutes = 0;
    lastMaxSessionPlayedIn10S = 0;
    countsChanged_ = false;
    heldBack_ = true;
}

void StudioAnalytics::Start() {
    if (duplicate_) return;
    // The handler captures this, so the token is kept for OnDestroy to unsubscribe with.
    initializedToken_ = Adrova::Instance().events().onInitialized.Subscribe([this] { OnSdkInitialized(); });
    TrackDesignEvent("Miscellaneous:DailySessions:" + std::to_string(trackedDatas_.totalDailySession), 0);
}

void StudioAnalytics::Update() {
    if (duplicate_) return;
    const float dt = engine::Time::deltaTime();

    trackedDatas_.timePlayed += dt;
    // A step across several thresholds sends only the highest: going from 59 to 185 seconds sends
    // minute 3 and skips 1 and 2.
    if (const int minutes = WholeUnits(trackedDatas_.timePlayed, 60); minutes > lastMaxPlayedInMinutes) {
        TrackDesignEvent("Playtime:TimePlayed:InMinutes:" + std::to_string(minutes), 0);
        lastMaxPlayedInMinutes = minutes;
    }
    if (const int tens = WholeUnits(trackedDatas_.timePlayed, 10); tens > lastMaxPlayedIn10S) {
        // Widened before multiplying, since a clamped count times ten would overflow int. A count
        // of 13 is sent as 130.
        TrackDesignEvent("Playtime:TimePlayed:InSeconds:" + std::to_string(int64_t{tens} * 10), 0);
        lastMaxPlayedIn10S = tens;
        heldBack_ = false;
    }

    trackedDatas_.timeSessionPlayed += dt;
    if (const int minutes = WholeUnits(trackedDatas_.timeSessionPlayed, 60);
        minutes > lastMaxSessionPlayedInMinutes) {
        TrackDesignEvent("Playtime:TimeSessionPlayed:InMinutes:" + std::to_string(minutes), 0);
        lastMaxSessionPlayedInMinutes = minutes;
    }
    if (const int tens = WholeUnits(trackedDatas_.timeSessionPlayed, 10); tens > lastMaxSessionPlayedIn10S) {
        TrackDesignEvent("Playtime:TimeSessionPlayed:InSeconds:" + std::to_string(int64_t{tens} * 10), 0);
        lastMaxSessionPlayedIn10S = tens;
    }

    // The hold is lifted before the store test, so the count that lifts it is stored in this same
    // frame. While the hold lasts, lastStored_ does not advance and StoreRecordIfKept turns the
    // attempts down.
    if (countsChanged_) heldBack_ = false;
    if (countsChanged_ || engine::PlayerPrefs::hasUncommittedChanges() ||
        engine::Time::realtimeSinceStartup() - lastStored_ >= kStoreEverySeconds)
        StoreRecordIfKept();
}

void StudioAnalytics::StoreRecordIfKept() {
    // A held-back record is stored with the count that releases it.
    if (!heldBack_) StoreRecord();
}

void StudioAnalytics::StoreRecord() {
    trackedDatas_.Save();
    lastStored_ = engine::Time::realtimeSinceStartup();
    countsChanged_ = false;
}

// Before the engine commits the store for the pause, the focus loss or the quit.
void StudioAnalytics::OnApplicationPause(bool paused) {
    if (paused && !duplicate_) StoreRecordIfKept();
}

void StudioAnalytics::OnApplicationFocus(bool focused) {
    if (!focused && !duplicate_) StoreRecordIfKept();
}

void StudioAnalytics::OnApplicationQuit() {
    if (!duplicate_) StoreRecordIfKept();
}

// A duplicate returned from Awake before adding the wipe listener, so it has none to remove. A
// token of 0 means Start never subscribed.
void StudioAnalytics::OnDestroy() {
    if (!duplicate_)
        PGSDK::PlayerPrefsWipe::RemoveListener(
            engine::Delegate<void()>(this, &StudioAnalytics::OnPlayerPrefsWiped));
    if (initializedToken_ != 0) Adrova::Instance().events().onInitialized.Unsubscribe(initializedToken_);
    initializedToken_ = 0;
}

void StudioAnalytics::TrackDesignEvent(const std::string& eventName, float eventValue) {
    if (Adrova::Instance().IsInitialized())
        Adrova::Instance().TrackDesignEvent(eventName, eventValue);
    else
        eventsBacklog.emplace_back(eventName, eventValue);
}

void StudioAnalytics::OnSdkInitialized() {
    // The queue is moved to a local first, so an event tracked while these are being sent cannot
    // change the list under the loop. The clear is needed because a moved-from vector has no
    // guaranteed content.
    const auto backlog = std::move(eventsBacklog);
    eventsBacklog.clear();
    for (const auto& [name, value] : backlog)
        Adrova::Instance().TrackDesignEvent(name, value);
}

float StudioAnalytics::PlaytimeValue() const {
    return std::floor(trackedDatas_.timePlayed);
}

void StudioAnalytics::TrackUpgradeProgression(const std::string& _upgradeName, int _progressionLevel) {
    TrackDesignEvent("Upgrade:General:" + _upgradeName + ":lvl_" + std::to_string(_progressionLevel),
                     PlaytimeValue());
}

void StudioAnalytics::TrackOnboarding(const std::string& _onboardingStepName, int _onboardingStepOrder) {
    // Step 2 named Move after 125.7 seconds of play sends "Onboarding:2_Move" with the value 125.
    TrackDesignEvent("Onboarding:" + std::to_string(_onboardingStepOrder) + "_" + _onboardingStepName,
                     PlaytimeValue());
}

void StudioAnalytics::TrackStratLevelCompleted(int _stratLvl) {
    // The count includes this completion, so the third one of level 4 sends "Strat:4Completed:3".
    const int count = trackedDatas_.StratCompleted(_stratLvl);
    countsChanged_ = true;
    TrackDesignEvent("Strat:" + std::to_string(_stratLvl) + "Completed:" + std::to_string(count),
                     PlaytimeValue());
}

void StudioAnalytics::TrackPlayerDeath() {
    PlayerDatas& player = trackedDatas_.playerDatas;
    SaturatingIncrement(player.nbrOfDeaths);
    // Must be read before lastTimeOfDeath is overwritten. Both times are on the total clock, so
    // the interval can span runs: deaths at 90.5 and 130 seconds send 90 and then 39.
    const float sinceLastDeath = std::floor(trackedDatas_.timePlayed - player.lastTimeOfDeath);
    player.lastTimeOfDeath = trackedDatas_.timePlayed;
    countsChanged_ = true;
    TrackDesignEvent("Player:Death:Death_" + std::to_string(player.nbrOfDeaths), sinceLastDeath);
}

void StudioAnalytics::TrackPlayerCrossPath() {
    SaturatingIncrement(trackedDatas_.playerDatas.nbrOfCross);
    countsChanged_ = true;
    TrackDesignEvent("Player:Cross:Crossh_" + std::to_string(trackedDatas_.playerDatas.nbrOfCross), 0);
}

void StudioAnalytics::TrackDesignEventWithPlaytime(const std::string& _designEvent) {
    TrackDesignEvent(_designEvent, PlaytimeValue());
}

}  // namespace TG::Studio::Analytics
