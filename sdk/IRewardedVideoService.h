// The SDK's extension point for a rewarded-video service of the game's own: what the SDK asks of
// one and the events it listens to. Placements are the names the game shows videos under.
#pragma once

#include <string>

#include "sdk/Signal.h"

namespace Adrova {

class IRewardedVideoService {
  public:
    using PlacementSignal = BasicSignal<const std::string&>;
    // The placement, the amount and the reward's name.
    using RewardSignal = BasicSignal<const std::string&, int, const std::string&>;

    virtual ~IRewardedVideoService() = default;

    virtual bool IsRewardedVideoAdAvailable() const = 0;
    virtual bool IsRewardedVideoAdShowing() const = 0;
    virtual RewardSignal& OnRewardedVideoAdRewarded() = 0;
    virtual PlacementSignal& OnRewardedVideoAdClosed() = 0;
    virtual PlacementSignal& OnRewardedVideoAdShowFailed() = 0;
    virtual BasicSignal<bool>& OnRewardedVideoAdShowingChanged() = 0;
    virtual BasicSignal<bool>& OnRewardedVideoAvailabilityChanged() = 0;
    virtual void InformAdVideoSuggested(const std::string& placement) = 0;
    // True when the video was started; the rest is told through the events.
    virtual bool ShowRewardedVideo(const std::string& placement) = 0;
};

}  // namespace Adrova
