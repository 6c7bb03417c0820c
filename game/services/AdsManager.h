// The game's layer over the SDK's ads: whether an interstitial or a rewarded video may be shown now
// (switches, a minimum spacing in real time, an initial delay for interstitials and the SDK's own
// availability), the request itself, the game frozen while an ad is on screen with its speed put
// back afterwards, and the banner loaded and shown. The first manager lives for the whole run;
// another one made meanwhile is a duplicate: it removes itself, hears none of the SDK's events and
// so never writes the time scale, and passes any request made of it on to the first.
//
// The time scale an ad puts back is the one saved when this manager asked for it (or, for an ad it
// did not ask for, the one at the moment the ad came on screen), and only once: a close with no
// ad of ours on screen, or a show that failed, leaves the time scale alone.
#pragma once

#include <limits>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "game/core/Singleton.h"
#include "sdk/Signal.h"

namespace game {

class AdsManager : public Singleton<AdsManager> {
  public:
    // Scene data. Spacings and the delay are seconds of real time. [Limit: >= 0]
    bool InterstitialEnabled = true;
    bool RewardedEnabled = true;
    bool BannersEnabled = true;
    // The master switch of all three.
    bool AdsEnabled = true;
    float minTimeBetweenInterstitials = 60;
    float minTimeBetweenRewarded = 30;
    // No interstitial before this long after the manager's creation.
    float interstitialAdsDelayFromAwake = 30;

    // The manager that hears the SDK: the first one made, while it lives.
    static AdsManager* Primary() { return primary_.get(); }
    bool isDuplicate() const { return duplicate_; }

    // Strict spacing since the last show or close, the switches, then the SDK's availability (asked
    // only when the rest allow it).
    bool CanDisplayInterstitial() const;
    bool CanDisplayRewarded() const;
    bool CanDisplayBanner() const { return BannersEnabled && AdsEnabled; }

    // False, changing nothing, when the gate refuses; otherwise notes the request's time and the
    // time scale, asks the SDK to show the ad and returns true (the outcome comes as events).
    bool TryShowInterstitial(const std::string& placementName, const std::string& placementId);
    bool TryShowRewardVideo(const std::string& placementName, const std::string& placementId);
    // The placement of the interstitial at a level's end.
    static constexpr const char* kLevelEndPlacement = "LevelEnd";
    // TryShowInterstitial(kLevelEndPlacement, "") on the first manager, when there is one: for the
    // level-end event's listeners (a plain function, so it never outlives a manager it points to).
    static void ShowLevelEndInterstitial();

    // Asks the SDK for a banner of `backgroundColor` (the zero colour means white) when banners
    // are allowed; it is shown when loaded.
    bool LoadBanner(engine::Color backgroundColor);

    // The handlers of notifications by ad unit name, with the same effects as the SDK's events.
    void OnRewardedVideoAdStarted(const std::string& adUnit);
    void OnInterstitialAdOpened(const std::string& adUnit);
    void OnRewardedVideoAdClosed(const std::string& adUnit);
    void OnInterstitialAdClosed(const std::string& adUnit);
    void OnBannerAdLoadedEvent(const std::string& adUnit);

    // Seconds of real time since the start, as the gates count them.
    static float Now();
    float lastInterstitialTime() const { return _lastInterstitialTime; }
    float lastRewardedTime() const { return _lastRewardedTime; }
    // The time scale that the close of the ad on screen puts back, while there is one to put back.
    bool restorePending() const { return restorePending_; }
    float previousTimeScale() const { return _previousTimeScale; }

    void Awake() override;
    void OnDestroy() override;

  private:
    bool Gate(float last, float spacing, bool enabled) const;
    // The request's part of TryShow*: forwarded by a duplicate to the primary.
    void NoteRequest(float& last);
    void Freeze();
    void Restore(float& last);
    void Subscribe();
    void Unsubscribe();

    inline static engine::WeakRef<AdsManager> primary_;
    bool duplicate_ = false;

    float _lastInterstitialTime = std::numeric_limits<float>::lowest();
    float _lastRewardedTime = std::numeric_limits<float>::lowest();
    float _previousTimeScale = 0;
    bool restorePending_ = false;

    struct Tokens {
        Adrova::Signal::Token interstitialShown = 0, interstitialFailed = 0, interstitialClosed = 0;
        Adrova::Signal::Token videoStarted = 0, videoFailed = 0, videoClosed = 0, bannerLoaded = 0;
    } tokens_;
};

}  // namespace game
