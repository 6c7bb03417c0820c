// A rewarded-video service that stands alone, with no ad behind it: a video is always available,
// and showing one reports its whole viewing at once, from the click to the close, with a reward of
// 1 named after the placement. For runs that want every reward granted without an ad on screen.
#pragma once

#include <string>

#include "sdk/IRewardedVideoService.h"

namespace game {

class RewardedVideoService : public Adrova::IRewardedVideoService {
  public:
    // The placement of the last ShowRewardedVideo.
    const std::string& CurrentRewardedVideoAdPlacement() const { return currentPlacement_; }

    bool IsRewardedVideoAdAvailable() const override { return true; }
    bool IsRewardedVideoAdShowing() const override { return false; }
    RewardSignal& OnRewardedVideoAdRewarded() override { return rewarded_; }
    PlacementSignal& OnRewardedVideoAdClosed() override { return closed_; }
    PlacementSignal& OnRewardedVideoAdShowFailed() override { return showFailed_; }
    Adrova::BasicSignal<bool>& OnRewardedVideoAdShowingChanged() override { return showingChanged_; }
    Adrova::BasicSignal<bool>& OnRewardedVideoAvailabilityChanged() override { return availabilityChanged_; }
    PlacementSignal& OnRewardedVideoAdSuggested() { return suggested_; }
    PlacementSignal& OnRewardedVideoAdStarted() { return started_; }
    PlacementSignal& OnRewardedVideoAdOpened() { return opened_; }
    PlacementSignal& OnRewardedVideoAdClicked() { return clicked_; }

    // Raises OnRewardedVideoAdSuggested.
    void InformAdVideoSuggested(const std::string& placement) override;
    // Notes the placement, then raises clicked, opened, started, showing (true), rewarded
    // (placement, 1, placement), closed and showing (false); true. Never fails, and never tells
    // of a change of availability.
    bool ShowRewardedVideo(const std::string& placement) override;

  private:
    std::string currentPlacement_;
    RewardSignal rewarded_;
    PlacementSignal closed_, showFailed_, suggested_, started_, opened_, clicked_;
    Adrova::BasicSignal<bool> showingChanged_, availabilityChanged_;
};

}  // namespace game
