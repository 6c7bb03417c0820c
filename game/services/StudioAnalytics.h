// The studio's own analytics component: counts play time and daily sessions in the shared record,
// sends play-time milestones and the studio's events, and holds events until the SDK announces
// itself. It works by itself once placed in a scene; the first one lives for the whole run.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "game/services/TrackedDatas.h"
#include "sdk/Signal.h"

namespace TG::Studio::Analytics {

class StudioAnalytics : public engine::Component {
  public:
    static constexpr const char* playerPrefKey = TrackedDatas::kPlayerPrefKey;

    // The live component, or null.
    static StudioAnalytics* Instance() { return instance_.get(); }
    // The record, shared by every instance.
    static TrackedDatas& trackedDatas() { return trackedDatas_; }
    // The stored last-connection date as read at start (the default date for a fresh record).
    static const SerializableDateTime& lastDateConnectionOnStart() { return lastDateConnectionOnStart_; }

    // Last milestones sent: whole minutes and whole tens of seconds of total and session play.
    int lastMaxPlayedInMinutes = 0;
    int lastMaxPlayedIn10S = 0;
    int lastMaxSessionPlayedInMinutes = 0;
    int lastMaxSessionPlayedIn10S = 0;
    // Events waiting for the SDK, in the order tracked; this instance's, in memory only.
    std::vector<std::pair<std::string, float>> eventsBacklog;

    void TrackDesignEvent(const std::string& eventName, float eventValue);
    void TrackUpgradeProgression(const std::string& _upgradeName, int _progressionLevel);
    void TrackOnboarding(const std::string& _onboardingStepName, int _onboardingStepOrder);
    void TrackStratLevelCompleted(int _stratLvl);
    void TrackPlayerDeath();
    void TrackPlayerCrossPath();
    void TrackDesignEventWithPlaytime(const std::string& _designEvent);

    // A second instance made while one lives removes itself and leaves the record alone.
    bool isDuplicate() const { return duplicate_; }

    // The record is counted every frame. Storing it costs a frame that changes nothing else a
    // commit of the preference store, so it rides along with the commits of other changes and is
    // stored by itself at most once every kStoreEverySeconds of real time: a killed run loses at
    // most that much counting. The studio events' counts are stored with the next frame; pause,
    // focus loss and quit store it at once.
    static constexpr double kStoreEverySeconds = 1.0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // The preference store was wiped: the record starts again as on a first start, and is kept out
    // of the store until it counts something new (a studio event's count, or its first ten seconds
    // of play), so the wipe holds instead of the old record being stored again a frame later.
    void OnPlayerPrefsWiped();
    // True from a wipe until the record counts something new.
    bool recordHeldBack() const { return heldBack_; }

  private:
    void StoreRecord();
    // Stores the record unless it is held back after a wipe.
    void StoreRecordIfKept();
    void OnSdkInitialized();
    // Whole seconds of total play time, as the studio events send it.
    float PlaytimeValue() const;

    inline static engine::WeakRef<StudioAnalytics> instance_;
    inline static TrackedDatas trackedDatas_;
    inline static SerializableDateTime lastDateConnectionOnStart_;
    Adrova::Signal::Token initializedToken_ = 0;
    // Real time since start of the last store of the record.
    double lastStored_ = 0;
    // A studio event changed a count since the last store.
    bool countsChanged_ = false;
    bool duplicate_ = false;
    bool heldBack_ = false;
};

}  // namespace TG::Studio::Analytics
