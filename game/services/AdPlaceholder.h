// What the SDK stand-in's ads look like on screen: a full-screen placeholder for the interstitial
// or rewarded video the SDK has on screen (a title, the placement, a countdown of real time, then
// a close button; a video also offers "SKIP" while it counts down, which forfeits the reward) and
// the banner as a strip along the bottom edge. It mirrors the SDK every frame and takes every
// press while an ad is on screen, so nothing behind it is touched; the banner takes the presses
// on itself.
#pragma once

#include <string>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class AdPlaceholder : public engine::Component {
  public:
    // The banner strip's height on the 1080 x 1920 reference canvas, from the bottom edge up:
    // anything that must stay uncovered while a banner shows stands above it.
    static constexpr float kBannerHeight = 150;
    // Over every other canvas of the game.
    static constexpr int kSortingOrder = 1000;

    static constexpr const char* kInterstitialTitle = "ADVERTISEMENT";
    static constexpr const char* kRewardedTitle = "REWARDED VIDEO";

    // "Closes in 3", "Reward in 5", then the line shown next to the close button.
    static std::string CountdownText(bool rewarded, double secondsLeft);

    // Parts, set by BuildAdsLayer.
    engine::WeakRef<engine::GameObject> screen;  // the full-screen placeholder
    engine::WeakRef<engine::Text> title;
    engine::WeakRef<engine::Text> placement;
    engine::WeakRef<engine::Text> countdown;
    engine::WeakRef<engine::GameObject> closeButton;
    engine::WeakRef<engine::GameObject> skipButton;
    engine::WeakRef<engine::GameObject> banner;
    engine::WeakRef<engine::Image> bannerImage;

    // Closes the ad on screen, as the close and skip buttons do (refused for an interstitial still
    // counting down).
    void CloseAd();

    // After the frame's updates, so an ad asked for in one shows in the same frame.
    void LateUpdate() override;
    void Start() override { LateUpdate(); }
};

struct AdsLayer {
    AdPlaceholder* placeholder = nullptr;
    // The canvas of both, named "AdsCanvas".
    engine::RectTransform* canvas = nullptr;
    // "AdScreen", with "AdCloseButton" and "AdSkipButton" on it, and "AdBanner".
    engine::GameObject* screen = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* skipButton = nullptr;
    engine::RectTransform* banner = nullptr;
};

// The canvas of the ads' placeholders over the scene's interface, on the 1080 x 1920 reference,
// both hidden until the SDK has something to show; and the run's ads manager, made (with its
// default tuning, kept across loads) when no scene has made one yet. The scene needs an event
// system for the buttons.
AdsLayer BuildAdsLayer();

}  // namespace game
