// A notification of the SDK that callers subscribe to and leave by token; what the SDK's event hub
// is made of. Handlers take the signal's arguments (none for a plain Signal).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Adrova {

template <class... Args>
class BasicSignal {
  public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;  // never 0, so 0 can mean "not subscribed"

    Token Subscribe(Handler handler) {
        if (!handler) return 0;
        handlers_.emplace_back(++lastToken_, std::move(handler));
        return lastToken_;
    }
    void Unsubscribe(Token token) {
        std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
    }
    // Calls the handlers subscribed when the call began; one may unsubscribe itself or others.
    void Raise(const Args&... args) const {
        const auto snapshot = handlers_;
        for (const auto& [token, handler] : snapshot)
            if (Subscribed(token)) handler(args...);
    }
    bool Subscribed(Token token) const {
        for (const auto& entry : handlers_)
            if (entry.first == token) return true;
        return false;
    }
    std::size_t size() const { return handlers_.size(); }

  private:
    std::vector<std::pair<Token, Handler>> handlers_;
    Token lastToken_ = 0;
};

using Signal = BasicSignal<>;

enum class AdType { Interstitial, RewardedVideo, Banner };

// What every ad event tells about its ad.
struct AdInfo {
    std::string placementId;
    AdType adType = AdType::Interstitial;
    // The kind of placement asked for: the placement name given to the show call ("" for a banner).
    std::string placementType;
};

// The SDK's notifications.
struct EventHub {
    // Raised once, when the SDK has finished its start-up and sends events at once.
    Signal onInitialized;

    // Whether an ad of the kind can be shown now, each time that changes.
    BasicSignal<bool> onInterstitialAvailabilityChanged;
    BasicSignal<bool> onRewardedVideoAvailabilityChanged;

    // Full-screen ads, in the order they come: opened, then shown (interstitial) or started
    // (rewarded video), then for a rewarded video watched to its end rewarded, then closed. A show
    // that cannot be made raises only its failed event, with the reason.
    BasicSignal<const AdInfo&> onInterstitialAdOpenedEvent;
    BasicSignal<const AdInfo&> onInterstitialAdShowSucceededEvent;
    BasicSignal<const AdInfo&, const std::string&> onInterstitialAdShowFailedEvent;
    BasicSignal<const AdInfo&> onInterstitialAdClosedEvent;
    BasicSignal<const AdInfo&> onRewardedVideoAdOpenedEvent;
    BasicSignal<const AdInfo&> onRewardedVideoAdStartedEvent;
    // The amount and the reward's name (the placement name).
    BasicSignal<const AdInfo&, int, const std::string&> onRewardedVideoAdRewardedEvent;
    BasicSignal<const AdInfo&, const std::string&> onRewardedVideoAdShowFailedEvent;
    BasicSignal<const AdInfo&> onRewardedVideoAdClosedEvent;

    // A banner asked for with LoadBanner is ready to show, or cannot be had.
    BasicSignal<const AdInfo&> onBannerAdLoadedEvent;
    BasicSignal<const AdInfo&, const std::string&> onBannerAdLoadFailedEvent;
};

}  // namespace Adrova
