#include "game/services/RewardedVideoService.h"

namespace game {

void RewardedVideoService::InformAdVideoSuggested(const std::string& placement) {
    suggested_.Raise(placement);
}

bool RewardedVideoService::ShowRewardedVideo(const std::string& placement) {
    currentPlacement_ = placement;
    // A copy: a handler may show the next video and change the current placement.
    const std::string shown = placement;
    clicked_.Raise(shown);
    opened_.Raise(shown);
    started_.Raise(shown);
    showingChanged_.Raise(true);
    rewarded_.Raise(shown, 1, shown);
    closed_.Raise(shown);
    showingChanged_.Raise(false);
    return true;
}

}  // namespace game
