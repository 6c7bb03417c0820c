/*
 * Decides when an ad may be shown and stops the game's time around it. A request passes the gate,
 * notes its time and the current time scale, then goes to the SDK, whose events come back through
 * the handlers made in Subscribe: an ad coming on screen leads to Freeze, its close to Restore.
 * restorePending_ links the two, marking that a saved time scale waits to be put back. A duplicate
 * forwards queries and requests to the primary and subscribes to nothing.
 */
#include "game/services/AdsManager.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "sdk/Adrova.h"

namespace game {

namespace {
bool IsZeroColor(engine::Color c) {
    // All four channels count: opaque black gives 0 + 0 + 0 + 1 = 1 and stays black, while four
    // zeros pass as no colour chosen.
    return c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a < 1e-10f;
}
}  // namespace

float AdsManager::Now() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}

void AdsManager::Awake() {
    if (AdsManager* live = primary_.get(); live != nullptr && live != this) {
        duplicate_ = true;
        engine::Destroy(gameObject());
    } else {
        primary_ = this;
    }
    // Dates the last show so that the ordinary spacing check yields the delay: with 60 and 30 at
    // second 10 it becomes -20, and the gate opens just after second 40. With no delay the field
    // keeps its lowest value, so the first interstitial has no spacing to wait for.
    if (interstitialAdsDelayFromAwake > 0)
        _lastInterstitialTime = Now() - minTimeBetweenInterstitials + interstitialAdsDelayFromAwake;
    // A duplicate hears nothing: its handlers would put back a time scale it never saved.
    if (!duplicate_) Subscribe();
    engine::DontDestroyOnLoad(gameObject());
    LoadBanner(engine::Color::Clear());
}

void AdsManager::OnDestroy() {
    if (!duplicate_) Unsubscribe();
}

void AdsManager::Subscribe() {
    Adrova::EventHub& events = Adrova::Instance().events();
    tokens_.interstitialShown =
        events.onInterstitialAdShowSucceededEvent.Subscribe([this](const Adrova::AdInfo&) { Freeze(); });
    tokens_.interstitialClosed = events.onInterstitialAdClosedEvent.Subscribe(
        [this](const Adrova::AdInfo&) { Restore(_lastInterstitialTime); });
    tokens_.videoStarted =
        events.onRewardedVideoAdStartedEvent.Subscribe([this](const Adrova::AdInfo&) { Freeze(); });
    tokens_.videoClosed = events.onRewardedVideoAdClosedEvent.Subscribe(
        [this](const Adrova::AdInfo&) { Restore(_lastRewardedTime); });
    tokens_.bannerLoaded =
        events.onBannerAdLoadedEvent.Subscribe([this](const Adrova::AdInfo&) { OnBannerAdLoadedEvent({}); });
    // A show that failed froze nothing, so its saved time scale is not to be put back later by
    // the close of some other ad; unless one of ours is still on screen.
    const auto failed = [this](const Adrova::AdInfo&, const std::string&) {
        if (Adrova::Instance().showingAd() == nullptr) restorePending_ = false;
    };
    tokens_.interstitialFailed = events.onInterstitialAdShowFailedEvent.Subscribe(failed);
    tokens_.videoFailed = events.onRewardedVideoAdShowFailedEvent.Subscribe(failed);
}

// The handlers capture this, so they have to be gone before the manager is.
void AdsManager::Unsubscribe() {
    Adrova::EventHub& events = Adrova::Instance().events();
    events.onInterstitialAdShowSucceededEvent.Unsubscribe(tokens_.interstitialShown);
    events.onInterstitialAdShowFailedEvent.Unsubscribe(tokens_.interstitialFailed);
    events.onInterstitialAdClosedEvent.Unsubscribe(tokens_.interstitialClosed);
    events.onRewardedVideoAdStartedEvent.Unsubscribe(tokens_.videoStarted);
    events.onRewardedVideoAdShowFailedEvent.Unsubscribe(tokens_.videoFailed);
    events.onRewardedVideoAdClosedEvent.Unsubscribe(tokens_.videoClosed);
    events.onBannerAdLoadedEvent.Unsubscribe(tokens_.bannerLoaded);
    tokens_ = {};
}

bool AdsManager::Gate(float last, float spacing, bool enabled) const {
    return Now() - last > spacing && enabled && AdsEnabled;
}

bool AdsManager::CanDisplayInterstitial() const {
    if (duplicate_) {
        // With the primary gone the answer is false; the comparison with this rules out endless
        // recursion.
        const AdsManager* primary = Primary();
        return primary != nullptr && primary != this && primary->CanDisplayInterstitial();
    }
    return Gate(_lastInterstitialTime, minTimeBetweenInterstitials, InterstitialEnabled) &&
           Adrova::Instance().IsInterstitialAvailable();
}

bool AdsManager::CanDisplayRewarded() const {
    if (duplicate_) {
        const AdsManager* primary = Primary();
        return primary != nullptr && primary != this && primary->CanDisplayRewarded();
    }
    return Gate(_lastRewardedTime, minTimeBetweenRewarded, RewardedEnabled) &&
           Adrova::Instance().IsRewardedVideoAdAvailable();
}

// Has to run before the SDK is called: if the ad started within that call, Freeze would already
// have set the time scale to 0, and 0 would be saved as the speed to return to.
void AdsManager::NoteRequest(float& last) {
    last = Now();
    _previousTimeScale = engine::Time::timeScale();
    restorePending_ = true;
}

bool AdsManager::TryShowInterstitial(const std::string& placementName, const std::string& placementId) {
    if (duplicate_) {
        AdsManager* primary = Primary();
        return primary != nullptr && primary != this &&
               primary->TryShowInterstitial(placementName, placementId);
    }
    if (!CanDisplayInterstitial()) return false;
    // Spacing counts from the request, then afresh from the close, where Restore stamps the same
    // field.
    NoteRequest(_lastInterstitialTime);
    Adrova::Instance().ShowInterstitial(placementName, placementId);
    return true;
}

bool AdsManager::TryShowRewardVideo(const std::string& placementName, const std::string& placementId) {
    if (duplicate_) {
        AdsManager* primary = Primary();
        return primary != nullptr && primary != this &&
               primary->TryShowRewardVideo(placementName, placementId);
    }
    if (!CanDisplayRewarded()) return false;
    NoteRequest(_lastRewardedTime);
    Adrova::Instance().ShowRewardedVideoAd(placementName, placementId);
    return true;
}

void AdsManager::ShowLevelEndInterstitial() {
    if (AdsManager* ads = Primary()) ads->TryShowInterstitial(kLevelEndPlacement, "");
}

bool AdsManager::LoadBanner(engine::Color backgroundColor) {
    if (IsZeroColor(backgroundColor)) backgroundColor = engine::Color::White();
    if (!CanDisplayBanner()) return false;
    Adrova::Instance().LoadBanner(
        {backgroundColor.r, backgroundColor.g, backgroundColor.b, backgroundColor.a});
    return true;
}

// May run twice for one ad, from the SDK's event and from a named handler. The scale is saved the
// first time alone; a second save would store 0 and leave the game stopped after the close.
void AdsManager::Freeze() {
    // An ad that came on screen without our request: what it interrupts is what its close restores.
    if (!restorePending_) {
        _previousTimeScale = engine::Time::timeScale();
        restorePending_ = true;
    }
    engine::Time::setTimeScale(0);
}

// Each close stamps the time, but the scale is put back once: a game running at 1.5 freezes at 0
// and returns to 1.5, and a repeated close then leaves the scale as it is.
void AdsManager::Restore(float& last) {
    last = Now();
    if (!restorePending_) return;
    restorePending_ = false;
    engine::Time::setTimeScale(_previousTimeScale);
}

// Here and in the three handlers below, a duplicate drops the notification instead of forwarding
// it as it does a request.
void AdsManager::OnRewardedVideoAdStarted(const std::string&) {
    if (!duplicate_) Freeze();
}

void AdsManager::OnInterstitialAdOpened(const std::string&) {
    if (!duplicate_) Freeze();
}

void AdsManager::OnRewardedVideoAdClosed(const std::string&) {
    if (!duplicate_) Restore(_lastRewardedTime);
}

void AdsManager::OnInterstitialAdClosed(const std::string&) {
    if (!duplicate_) Restore(_lastInterstitialTime);
}

void AdsManager::OnBannerAdLoadedEvent(const std::string&) {
    // Checked again because the switches may have been turned off since the banner was asked for.
    if (CanDisplayBanner()) Adrova::Instance().ShowBanner();
}

}  // namespace game
