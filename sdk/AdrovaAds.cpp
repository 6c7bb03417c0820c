// The ads half of the SDK stand-in: placeholders with no network behind them.
#include <algorithm>

#include "sdk/Adrova.h"

namespace Adrova {

namespace {
// The countdown is done when less than this is left, so frames of 1/60 s end a 3 s countdown on
// its 180th frame despite rounding.
constexpr double kCountdownTolerance = 1e-9;
}  // namespace

// A banner already loaded is dropped without an event when the mode now in force is not Available,
// and going back to Available does not bring it back. A request still waiting is kept, and
// LoadPendingBanner settles it under the mode of that moment.
void Sdk::ForceAdsMode(std::optional<AdsMode> mode) {
    forcedMode_ = mode;
    if (adsMode() != AdsMode::Available && bannerLoaded_) {
        bannerLoaded_ = false;
        bannerShown_ = false;
    }
    NoteAvailability();
}

// The checks run in this order, so a show during another ad names that ad as the reason even when
// ads are off or set to fail.
std::string Sdk::ShowRefusal() const {
    if (!started_ || !initialized_) return "the SDK is not initialised";
    if (showing_) return "another ad is on screen";
    switch (adsMode()) {
        case AdsMode::Unavailable:
            return "no ad is available (ads are off)";
        case AdsMode::Failing:
            return "the ad failed to show (ads are set to fail)";
        case AdsMode::Available:
            break;
    }
    return {};
}

bool Sdk::IsInterstitialAvailable(std::string_view) const {
    return started_ && initialized_ && !showing_ && adsMode() != AdsMode::Unavailable;
}

bool Sdk::IsRewardedVideoAdAvailable(std::string_view placementId) const {
    return IsInterstitialAvailable(placementId);
}

void Sdk::ShowInterstitial(std::string_view placementName, std::string_view placementId) {
    Show(AdType::Interstitial, placementName, placementId);
}

void Sdk::ShowRewardedVideoAd(std::string_view placementName, std::string_view placementId) {
    Show(AdType::RewardedVideo, placementName, placementId);
}

void Sdk::Show(AdType type, std::string_view placementName, std::string_view placementId) {
    AdInfo info;
    info.placementId = std::string(placementId);
    info.adType = type;
    info.placementType = std::string(placementName);
    const bool interstitial = type == AdType::Interstitial;
    if (const std::string refusal = ShowRefusal(); !refusal.empty()) {
        if (interstitial)
            events_.onInterstitialAdShowFailedEvent.Raise(info, refusal);
        else
            events_.onRewardedVideoAdShowFailedEvent.Raise(info, refusal);
        return;
    }
    // Set before any event, so a handler that asks for another ad is refused rather than replacing
    // this one. The events below pass the local info, which stays valid even if a handler closes
    // the ad.
    showing_ = ShowingAd{info, interstitial ? kInterstitialSeconds : kRewardedVideoSeconds, 0};
    NoteAvailability();
    if (interstitial) {
        events_.onInterstitialAdOpenedEvent.Raise(info);
        events_.onInterstitialAdShowSucceededEvent.Raise(info);
    } else {
        events_.onRewardedVideoAdOpenedEvent.Raise(info);
        events_.onRewardedVideoAdStartedEvent.Raise(info);
    }
}

double Sdk::AdSecondsLeft() const {
    if (!showing_) return 0;
    const double left = showing_->duration - showing_->elapsed;
    // Snaps to exactly 0, which CanCloseAd relies on for its comparison: 2.9999999999 of 3 seconds
    // leaves about 1e-10, under the tolerance, and counts as done.
    return left < kCountdownTolerance ? 0 : left;
}

bool Sdk::CanCloseAd() const {
    if (!showing_) return false;
    return showing_->info.adType == AdType::RewardedVideo || AdSecondsLeft() == 0;
}

bool Sdk::CloseAd() {
    if (!CanCloseAd()) return false;
    // Off the screen before the events, so their handlers may ask for the next ad.
    const ShowingAd closed = *showing_;
    showing_.reset();
    // Worked out from the copy, since AdSecondsLeft returns 0 once showing_ is empty and would
    // make every video look watched. A video closed at 2 of its 5 seconds has 3 left and raises
    // only the close.
    const bool watched = closed.duration - closed.elapsed < kCountdownTolerance;
    if (closed.info.adType == AdType::Interstitial) {
        events_.onInterstitialAdClosedEvent.Raise(closed.info);
    } else {
        if (watched) events_.onRewardedVideoAdRewardedEvent.Raise(closed.info, 1, closed.info.placementType);
        events_.onRewardedVideoAdClosedEvent.Raise(closed.info);
    }
    // Comes after the close event: if its handler has put up the next ad, availability is still
    // false as last announced, and listeners hear no brief true in between.
    NoteAvailability();
    return true;
}

void Sdk::LoadBanner(Rgba backgroundColor, std::string_view placementId) {
    bannerColor_ = backgroundColor;
    bannerPlacementId_ = std::string(placementId);
    bannerRequested_ = true;  // loaded on a tick, as a network load would be, never at once
}

void Sdk::ShowBanner(std::string_view) {
    if (!bannerLoaded_) {
        Report(false, "[WARNING] Adrova: ShowBanner before a banner was loaded; ignored");
        return;
    }
    bannerShown_ = true;
}

void Sdk::HideBanner(std::string_view) {
    bannerShown_ = false;
}

void Sdk::LoadPendingBanner() {
    if (!bannerRequested_) return;
    // Cleared before the events, so a handler that calls LoadBanner again leaves a request for a
    // later call.
    bannerRequested_ = false;
    AdInfo info;
    info.placementId = bannerPlacementId_;
    info.adType = AdType::Banner;
    if (adsMode() != AdsMode::Available) {
        bannerLoaded_ = false;
        bannerShown_ = false;
        events_.onBannerAdLoadFailedEvent.Raise(
            info, adsMode() == AdsMode::Unavailable ? "no banner is available (ads are off)"
                                                    : "the banner failed to load (ads are set to fail)");
        return;
    }
    bannerLoaded_ = true;
    events_.onBannerAdLoadedEvent.Raise(info);
}

void Sdk::NoteAvailability() {
    const bool available = IsInterstitialAvailable();
    if (available == announcedAvailable_) return;
    // Stored before raising, so a handler that leads back here compares against the new value and
    // does not announce it again.
    announcedAvailable_ = available;
    events_.onInterstitialAvailabilityChanged.Raise(available);
    events_.onRewardedVideoAvailabilityChanged.Raise(available);
}

void Sdk::ResetAds() {
    showing_.reset();
    bannerRequested_ = false;
    bannerLoaded_ = false;
    bannerShown_ = false;
    bannerPlacementId_.clear();
    bannerColor_ = {};
    settingMode_ = AdsMode::Available;
    // started_ and initialized_ are not touched here, so what this announces depends on how the
    // caller has set them. An ad dropped above raises neither reward nor close.
    NoteAvailability();
}

}  // namespace Adrova
