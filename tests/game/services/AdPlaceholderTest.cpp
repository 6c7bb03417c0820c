/*
 * Plays the ad placeholders against the Adrova SDK, checking both what the layer shows and what
 * the SDK reports back. A test asks the shared SDK instance for an ad or a banner, steps frames at
 * 60 to the second so that the placeholder follows it, and ends an ad by tapping the layer's
 * buttons through engine input. The layer must exist and the SDK be initialised before a test asks
 * for anything, which SetUp sees to. The countdown's wording has a plain test without the fixture.
 */
#include "game/services/AdPlaceholder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/AdsManager.h"
#include "sdk/Adrova.h"
#include "tests/game/services/ServicesTestSupport.h"

using game::AdPlaceholder;

namespace {

// Listens to the SDK's events, so a test sees what the game would be told as well as what is on
// screen. Interstitials and rewarded videos add to the same close count.
class AdPlaceholderTest : public services_test::ServicesTest {
  protected:
    void SetUp() override {
        HostSdk();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        layer = game::BuildAdsLayer();
        // The SDK takes some frames to come up. Waiting here keeps a test's first request from
        // being made too early.
        StepUntilSdkInitialised();
        Adrova::EventHub& events = Adrova::Instance().events();
        // Adds up the amounts instead of counting events, so a wrong amount shows as well as a
        // second grant.
        rewarded_ = events.onRewardedVideoAdRewardedEvent.Subscribe(
            [this](const Adrova::AdInfo&, int amount, const std::string&) { rewards += amount; });
        videoClosed_ =
            events.onRewardedVideoAdClosedEvent.Subscribe([this](const Adrova::AdInfo&) { ++closes; });
        interstitialClosed_ =
            events.onInterstitialAdClosedEvent.Subscribe([this](const Adrova::AdInfo&) { ++closes; });
    }
    // The handlers hold this fixture's address while the SDK instance is shared between tests, so
    // they have to be unsubscribed before the fixture goes. The forced mode is cleared because the
    // banner test sets one.
    void TearDown() override {
        Adrova::EventHub& events = Adrova::Instance().events();
        events.onRewardedVideoAdRewardedEvent.Unsubscribe(rewarded_);
        events.onRewardedVideoAdClosedEvent.Unsubscribe(videoClosed_);
        events.onInterstitialAdClosedEvent.Unsubscribe(interstitialClosed_);
        Adrova::Instance().ForceAdsMode(std::nullopt);
    }

    // Presses and releases the mouse on the middle of `object`'s rectangle.
    void Tap(engine::GameObject* object) {
        const auto corners = engine::RectTransform::Require(*object)->GetWorldCorners();
        const engine::Vector2 middle{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        engine::Input::Feed::MouseMove(middle);
        engine::Input::Feed::MouseButton(0, true);
        // The press needs a frame of its own, or the event system would not see the button held
        // down before it comes up.
        Step();
        engine::Input::Feed::MouseButton(0, false);
        Step();
    }
    engine::GameObject* Close() const { return layer.closeButton->gameObject(); }
    engine::GameObject* Skip() const { return layer.skipButton->gameObject(); }
    std::string Countdown() const { return layer.placeholder->countdown->text(); }

    game::AdsLayer layer;
    int rewards = 0;
    int closes = 0;
    Adrova::Signal::Token rewarded_ = 0, videoClosed_ = 0, interstitialClosed_ = 0;
};

TEST(AdPlaceholderText, TheCountdownShowsWholeSecondsLeftRoundedUp) {
    // Rounding up keeps a number on show until the time has run out: 2.01 gives 3 and 0.001 still
    // gives 1. The closing phrase takes over at 0.
    const struct {
        bool rewarded;
        double left;
        const char* text;
    } cases[] = {{false, 3, "Closes in 3"},     {false, 2.01, "Closes in 3"},
                 {false, 0.001, "Closes in 1"}, {false, 0, "Thanks for watching"},
                 {true, 5, "Reward in 5"},      {true, 0, "Reward earned!"}};
    for (const auto& c : cases)
        EXPECT_EQ(AdPlaceholder::CountdownText(c.rewarded, c.left), c.text);
}

TEST_F(AdPlaceholderTest, AnInterstitialCoversTheScreenCountsDownThenOffersItsClose) {
    EXPECT_FALSE(layer.screen->activeSelf());
    Adrova::Instance().ShowInterstitial("LevelEnd");
    Step();
    ASSERT_TRUE(layer.screen->activeInHierarchy());
    EXPECT_EQ(layer.placeholder->title->text(), AdPlaceholder::kInterstitialTitle);
    EXPECT_NE(layer.placeholder->placement->text().find("LevelEnd"), std::string::npos);
    EXPECT_EQ(Countdown(), "Closes in 3");
    EXPECT_FALSE(Close()->activeSelf());
    EXPECT_FALSE(Skip()->activeSelf()) << "an interstitial cannot be skipped";
    // A press anywhere lands on the placeholder, nothing behind it.
    engine::Input::Feed::MouseMove({5, 5});
    Step();
    EXPECT_TRUE(engine::EventSystem::current()->IsPointerOverGameObject());

    // Two frames have been played already, so this ends on frame 62 with about 1.97 s left,
    // rounded up to 2.
    Step(60);
    EXPECT_EQ(Countdown(), "Closes in 2");
    Step(117);  // 179 frames of the 180 in 3 s
    EXPECT_FALSE(Close()->activeSelf()) << Adrova::Instance().AdSecondsLeft();
    // The 180th frame completes the three seconds, and the close button must come out on that same
    // frame.
    Step();
    EXPECT_TRUE(Close()->activeSelf());
    EXPECT_EQ(Countdown(), AdPlaceholder::CountdownText(false, 0));
    Tap(Close());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Adrova::Instance().showingAd(), nullptr);
    EXPECT_FALSE(layer.screen->activeSelf());
}

TEST_F(AdPlaceholderTest, AVideoRewardsOnlyWhenClosedAtItsEndAndSkippingGrantsNothing) {
    Adrova::Instance().ShowRewardedVideoAd("Double");
    Step();
    EXPECT_EQ(layer.placeholder->title->text(), AdPlaceholder::kRewardedTitle);
    EXPECT_EQ(Countdown(), "Reward in 5");
    ASSERT_TRUE(Skip()->activeSelf());
    EXPECT_FALSE(Close()->activeSelf());
    // About two seconds into the five, well before the reward is due.
    Step(120);
    Tap(Skip());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(layer.screen->activeSelf());

    Adrova::Instance().ShowRewardedVideoAd("Double");
    // No separate Step goes before this one, so the video's length is played exactly: 300 frames
    // for five seconds.
    Step(static_cast<int>(Adrova::Sdk::kRewardedVideoSeconds * 60));
    EXPECT_TRUE(Close()->activeSelf());
    EXPECT_FALSE(Skip()->activeSelf());
    EXPECT_EQ(Countdown(), "Reward earned!");
    EXPECT_EQ(rewards, 0) << "granted as it closes";
    Tap(Close());
    EXPECT_EQ(rewards, 1);
    // The count runs over both showings, the skipped one and the finished one.
    EXPECT_EQ(closes, 2);
}

TEST_F(AdPlaceholderTest, TheBannerIsAStripAlongTheBottomInItsColourWhileTheSdkShowsIt) {
    Step();  // the run's manager has its banner loaded and shown
    ASSERT_TRUE(Adrova::Instance().IsBannerShowing());
    // The manager's own banner is put away first, so that the one seen later is the one loaded
    // here.
    Adrova::Instance().HideBanner();
    Step();
    EXPECT_FALSE(layer.banner->gameObject()->activeSelf());
    // An off-white, to tell this banner from the manager's white one.
    Adrova::Instance().LoadBanner({0.9f, 0.95f, 1, 1});
    Step();
    Adrova::Instance().ShowBanner();
    Step();
    ASSERT_TRUE(layer.banner->gameObject()->activeInHierarchy());
    EXPECT_EQ(layer.placeholder->bannerImage->color(), engine::Color(0.9f, 0.95f, 1, 1));
    const auto strip = layer.banner->GetWorldCorners();
    const auto screen = layer.canvas->GetWorldCorners();
    EXPECT_FLOAT_EQ(strip[0].y, screen[0].y) << "on the bottom edge";
    EXPECT_FLOAT_EQ(strip[0].x, screen[0].x);
    EXPECT_FLOAT_EQ(strip[2].x, screen[2].x) << "the whole width";
    // The banner's height is given in canvas units but the corners are in pixels, so the scale is
    // taken from the canvas itself: 960 pixels over 1920 units would give 0.5.
    const float pixelsPerUnit = (screen[2].y - screen[0].y) / layer.canvas->sizeDelta().y;
    EXPECT_NEAR(strip[2].y - strip[0].y, AdPlaceholder::kBannerHeight * pixelsPerUnit, 0.5f);

    // Without ads available, even a banner already on show has to go.
    Adrova::Instance().ForceAdsMode(Adrova::AdsMode::Unavailable);
    Step();
    EXPECT_FALSE(layer.banner->gameObject()->activeSelf());
}

TEST_F(AdPlaceholderTest, TheLayerMakesTheRunsAdsManagerOnceWhoseWhiteBannerShowsOnTheStrip) {
    game::AdsManager* ads = game::AdsManager::Primary();
    ASSERT_NE(ads, nullptr);
    // Building a second layer must find the manager made with the first instead of adding another,
    // and the first layer's strip must go on showing the banner.
    game::BuildAdsLayer();
    Step();
    EXPECT_EQ(engine::FindObjectsOfType<game::AdsManager>().size(), 1u);
    EXPECT_EQ(game::AdsManager::Primary(), ads);
    EXPECT_TRUE(layer.banner->gameObject()->activeInHierarchy());
    EXPECT_EQ(layer.placeholder->bannerImage->color(), engine::Color::White());
}

}  // namespace
