/*
 * Drives AdsManager frame by frame against a hosted ads SDK and checks when it lets an ad show and
 * what it does to game time meanwhile. The fixture brings the SDK up first, and Make then builds a
 * manager with chosen spacings and delay. The gate tests move real time with Wait, while tests
 * that need a proper close go through WatchAndClose. The SDK, the time scale and the pause are
 * reached through static access and so shared between tests, which is why a forced ads mode or a
 * leftover pause has to be undone at the end.
 */
#include "game/services/AdsManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/flow/PauseGameHelper.h"
#include "sdk/Adrova.h"
#include "tests/game/services/ServicesTestSupport.h"

using game::AdsManager;

namespace {

// Gate settings for one manager, in seconds. Tests fill it by position, so the field order
// matters: {0, 30, 0} means no interstitial spacing, 30 s between rewarded videos and no initial
// delay.
struct Tuning {
    float interstitialSpacing = 30;
    float rewardedSpacing = 30;
    float delay = 0;
};

class AdsManagerTest : public services_test::ServicesTest {
  protected:
    void SetUp() override {
        // The manager asks for its banner at creation, so the SDK has to be initialised before a
        // test calls Make.
        HostSdk();
        StepUntilSdkInitialised();
    }
    void TearDown() override {
        // Both calls undo state that lives outside the fixture; a mode left at Failing or a game
        // left paused would otherwise reach the next test.
        Adrova::Instance().ForceAdsMode(std::nullopt);
        game::PauseGameHelper::ForceUnpauseGame();
    }
    // The build scope stays open until the return, so the component's creation code sees the
    // tuning below and not the defaults. Setting the delay after creation would be too late for
    // code that reads it there.
    AdsManager* Make(Tuning t = {}, const char* name = "AdsManager") {
        engine::Engine::BuildScope scope;  // the fields are in place before its creation runs
        auto* ads = engine::GameObject::Create(name)->AddComponent<AdsManager>();
        ads->minTimeBetweenInterstitials = t.interstitialSpacing;
        ads->minTimeBetweenRewarded = t.rewardedSpacing;
        ads->interstitialAdsDelayFromAwake = t.delay;
        return ads;
    }
    // Real time moves on by `seconds` in one frame (the SDK's countdowns too).
    void Wait(double seconds) {
        // The clock moves before the frame is stepped, so the manager sees the new time within
        // that frame. The step adds a frame of its own, which makes a wait slightly longer than
        // asked; the tests keep their numbers clear of the exact limits.
        engine::Time::AdvanceManualClock(seconds);
        Adrova::Instance().Tick(seconds);
        Step();
    }
    // Plays the full-screen ad on screen to its end and closes it.
    void WatchAndClose() {
        ASSERT_NE(Adrova::Instance().showingAd(), nullptr);
        // One frame more than the length of a rewarded video at 60 frames a second, so that
        // CloseAd is accepted. Interstitials are played for the same length.
        Step(static_cast<int>(Adrova::Sdk::kRewardedVideoSeconds * 60) + 1);
        ASSERT_TRUE(Adrova::Instance().CloseAd());
    }
};

TEST_F(AdsManagerTest, InterstitialsKeepTheirSpacingFromTheClose) {
    AdsManager* ads = Make({30, 30, 0});
    // No interstitial has shown yet, so the 30 s spacing has nothing to count from and must not
    // block the first one.
    EXPECT_TRUE(ads->CanDisplayInterstitial()) << "the first may show at once";
    ASSERT_TRUE(ads->TryShowInterstitial("LevelEnd", ""));
    EXPECT_FALSE(ads->TryShowInterstitial("LevelEnd", "")) << "one on screen";
    WatchAndClose();
    // 20 s after the close is still inside the 30 s spacing. The 11 s added further down make 31
    // s, just past it.
    Wait(20);
    EXPECT_FALSE(ads->CanDisplayInterstitial());
    EXPECT_FALSE(ads->TryShowInterstitial("LevelEnd", ""));
    EXPECT_EQ(Adrova::Instance().showingAd(), nullptr);
    Wait(11);
    EXPECT_TRUE(ads->TryShowInterstitial("LevelEnd", ""));
}

TEST_F(AdsManagerTest, TheSpacingAlsoCountsFromTheRequest) {
    AdsManager* ads = Make({0, 30, 0});
    // No frame is stepped between this reading and the request, so the two times can be compared
    // for exact equality.
    const float requested = AdsManager::Now();
    ASSERT_TRUE(ads->TryShowRewardVideo("Double", ""));
    EXPECT_EQ(ads->lastRewardedTime(), requested);
    // An ad that never shows (failing) still starts the spacing at its request.
    Adrova::Instance().CloseAd();
    Wait(31);
    Adrova::Instance().ForceAdsMode(Adrova::AdsMode::Failing);
    // The request reports true although the ad fails to show: the result says that the gate let it
    // through, not that an ad is on screen.
    ASSERT_TRUE(ads->TryShowRewardVideo("Double", ""));
    EXPECT_EQ(Adrova::Instance().showingAd(), nullptr);
    // 29 s after the failed request is under the 30 s spacing, and 2 s more make 31 s. With no
    // close to count from, the request time alone decides.
    Wait(29);
    EXPECT_FALSE(ads->CanDisplayRewarded());
    Wait(2);
    EXPECT_TRUE(ads->CanDisplayRewarded());
}

TEST_F(AdsManagerTest, NoInterstitialBeforeTheInitialDelayWhateverTheSpacing) {
    // With a spacing of 100 s the gate still opens after the 60 s delay, because nothing has shown
    // yet and the spacing has no start.
    for (const float spacing : {0.0f, 10.0f, 100.0f}) {
        SCOPED_TRACE(spacing);
        AdsManager* ads = Make({spacing, 0, 60});
        EXPECT_TRUE(ads->CanDisplayRewarded()) << "the delay is the interstitials' only";
        // 59.5 s and the wait's own frame stay below 60 s; one more second passes it.
        Wait(59.5);
        EXPECT_FALSE(ads->CanDisplayInterstitial());
        EXPECT_FALSE(ads->TryShowInterstitial("LevelEnd", ""));
        Wait(1);
        EXPECT_TRUE(ads->CanDisplayInterstitial());
        // The manager must be gone at once, or the one made in the next round would be a duplicate
        // beside it.
        engine::DestroyImmediate(ads->gameObject());
    }
}

TEST_F(AdsManagerTest, EachSwitchRefusesItsKindAndTheMasterSwitchAllWithoutAskingTheSdk) {
    // Each row turns off one switch, the last row the master switch, so an expected result is the
    // kind's own switch combined with the master.
    const struct {
        bool interstitial, rewarded, banners, all;
    } cases[] = {{false, true, true, true},
                 {true, false, true, true},
                 {true, true, false, true},
                 {true, true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interstitial << c.rewarded << c.banners << c.all);
        engine::GameObject* object;
        AdsManager* ads;
        {
            // The switches are set inside the scope because the first banner is requested during
            // creation; set later, they could not hold it back.
            engine::Engine::BuildScope scope;
            object = engine::GameObject::Create("AdsManager");
            ads = object->AddComponent<AdsManager>();
            ads->interstitialAdsDelayFromAwake = 0;
            ads->InterstitialEnabled = c.interstitial;
            ads->RewardedEnabled = c.rewarded;
            ads->BannersEnabled = c.banners;
            ads->AdsEnabled = c.all;
        }
        // Gives the banner requested at creation the frames it needs to load and show.
        Step(2);
        EXPECT_EQ(Adrova::Instance().IsBannerLoaded(), c.banners && c.all)
            << "the banner asked for at creation";
        EXPECT_EQ(Adrova::Instance().IsBannerShowing(), c.banners && c.all);
        EXPECT_EQ(ads->CanDisplayBanner(), c.banners && c.all);
        EXPECT_EQ(ads->LoadBanner(engine::Color::White()), c.banners && c.all);
        EXPECT_EQ(ads->TryShowInterstitial("i", ""), c.interstitial && c.all);
        // A refused request leaves nothing on screen, and WatchAndClose would fail its first
        // assertion then.
        if (Adrova::Instance().showingAd() != nullptr) WatchAndClose();
        // The interstitial closed just above does not hold the video back, as the two kinds keep
        // separate spacings. In the third row both show one after the other.
        EXPECT_EQ(ads->TryShowRewardVideo("r", ""), c.rewarded && c.all);
        if (Adrova::Instance().showingAd() != nullptr) WatchAndClose();
        // After the closes, and equally after refusals, the game must run at normal speed.
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        engine::DestroyImmediate(object);
        Adrova::Instance().HideBanner();
        // Restarting the SDK drops the banner loaded in this round; otherwise IsBannerLoaded could
        // still be true for a round whose banner switch is off. It must be initialised again
        // before the next manager is created.
        Adrova::Instance().Shutdown();
        Adrova::Instance().Start(dataFolder_.path());
        StepUntilSdkInitialised();
    }
}

TEST_F(AdsManagerTest, TheSdksAvailabilityIsTheLastGate) {
    AdsManager* ads = Make();
    // Spacing and delay would both allow an ad here, so the refusals below come from the SDK's
    // answer alone.
    Adrova::Instance().ForceAdsMode(Adrova::AdsMode::Unavailable);
    EXPECT_FALSE(ads->CanDisplayInterstitial());
    EXPECT_FALSE(ads->CanDisplayRewarded());
    EXPECT_FALSE(ads->TryShowRewardVideo("r", ""));
    EXPECT_FALSE(ads->restorePending()) << "a refused request changes nothing";
    Adrova::Instance().ForceAdsMode(std::nullopt);
    EXPECT_TRUE(ads->CanDisplayInterstitial());
}

// The scale in force when the ad is asked for comes back at its close, whoever set it: the pause,
// a slow motion, nobody.
TEST_F(AdsManagerTest, TheGameStandsStillWhileAnAdShowsAndGetsItsSpeedBack) {
    const struct {
        const char* name;
        float scale;
        bool paused;
    } cases[] = {{"running", 1, false}, {"slow motion", 0.25f, false}, {"paused", 0, true}};
    // Zero spacings and no delay let the six ads of the nested loops follow one another without
    // waits.
    AdsManager* ads = Make({0, 0, 0});
    for (const auto& c : cases) {
        for (const bool rewarded : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (rewarded ? ", video" : ", interstitial"));
            // The paused case goes through the pause helper and not through the scale, so that
            // IsPaused can be checked after the close as well.
            if (c.paused)
                game::PauseGameHelper::PauseGame(true, nullptr);
            else
                engine::Time::setTimeScale(c.scale);
            const double gameTime = engine::Time::time();
            ASSERT_TRUE(rewarded ? ads->TryShowRewardVideo("r", "") : ads->TryShowInterstitial("i", ""));
            EXPECT_EQ(engine::Time::timeScale(), 0.0f);
            // For the paused case the saved scale is 0, so the close puts back 0 and the game
            // stays still.
            EXPECT_EQ(ads->previousTimeScale(), c.scale);
            Step(30);
            // Exact equality holds because a scale of 0 adds nothing to game time, however many
            // frames run.
            EXPECT_EQ(engine::Time::time(), gameTime) << "frozen";
            // The ad plays to its end while game time stands still, so its length cannot depend on
            // scaled time.
            WatchAndClose();
            EXPECT_EQ(engine::Time::timeScale(), c.scale);
            EXPECT_EQ(game::PauseGameHelper::IsPaused(), c.paused) << "the pause stays the pause's";
            // Ends the pause before the next round. The slow motion scale needs no such step,
            // since each round sets its own scale or pauses first.
            game::PauseGameHelper::ForceUnpauseGame();
        }
    }
}

TEST_F(AdsManagerTest, AnAdThatFailsOrClosesWithoutOurRequestLeavesTheTimeScaleAlone) {
    AdsManager* ads = Make({0, 0, 0});
    engine::Time::setTimeScale(0.5f);
    // Shown by someone else: its close puts back what it interrupted, not a scale never saved.
    Adrova::Instance().ShowInterstitial("direct");
    // The manager made no request here; it reacts to the SDK's opened event and saves the 0.5 it
    // finds at that moment.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    WatchAndClose();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    // Closes with nothing of ours on screen.
    ads->OnInterstitialAdClosed("unit");
    ads->OnRewardedVideoAdClosed("unit");
    // With no saved scale pending, a close event must change nothing; writing a leftover value
    // would show as something other than 0.5.
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    // A failed show froze nothing, and a later close of an ad it did not ask for keeps its own.
    Adrova::Instance().ForceAdsMode(Adrova::AdsMode::Failing);
    Wait(1);
    ASSERT_TRUE(ads->TryShowInterstitial("fails", ""));
    // Nothing opened, so no scale may stay saved. A pending 0.5 would be written back by the next
    // close.
    EXPECT_FALSE(ads->restorePending());
    Adrova::Instance().ForceAdsMode(std::nullopt);
    // The scale now differs from the 0.5 in force at the failed request. The open event saves this
    // 1 and the close returns it, which shows that the old value was dropped.
    engine::Time::setTimeScale(1);
    ads->OnInterstitialAdOpened("unit");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ads->OnInterstitialAdClosed("unit");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(AdsManagerTest, ASecondManagerNeitherListensNorFreezesTheGame) {
    Adrova::EventHub& events = Adrova::Instance().events();
    AdsManager* first = Make({0, 0, 0});
    // Listener counts are taken with one manager alive, so that any subscription by the duplicate
    // shows as a larger number.
    const std::size_t closeListeners = events.onInterstitialAdClosedEvent.size();
    const std::size_t startListeners = events.onRewardedVideoAdStartedEvent.size();
    AdsManager* second = Make({0, 0, 0}, "AdsManager (2)");
    EXPECT_TRUE(second->isDuplicate());
    EXPECT_FALSE(first->isDuplicate());
    EXPECT_EQ(AdsManager::Primary(), first);
    EXPECT_EQ(events.onInterstitialAdClosedEvent.size(), closeListeners);
    EXPECT_EQ(events.onRewardedVideoAdStartedEvent.size(), startListeners);
    // The duplicate still exists in the frame it is made and is gone after the next step.
    Step();
    EXPECT_EQ(engine::FindObjectsOfType<AdsManager>().size(), 1u) << "the duplicate removed itself";

    // Made meanwhile by the singleton's own look-up in another scene, and asked directly in the
    // frame it is made, before it is gone: it writes no time scale of its own.
    AdsManager* third = Make({0, 0, 0}, "AdsManager (3)");
    ASSERT_TRUE(third->TryShowInterstitial("i", ""));
    // The request reached the first manager, which saved the scale of 1 and froze the game. The
    // third holds no scale, so the events sent to it below must not end the freeze.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(first->lastInterstitialTime(), AdsManager::Now()) << "passed on to the first";
    third->OnInterstitialAdClosed("unit");
    third->OnRewardedVideoAdClosed("unit");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the ad is still on screen";
    third->OnRewardedVideoAdStarted("unit");
    WatchAndClose();
    // The real close reaches the first manager, which gives back the 1 it saved.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    ASSERT_TRUE(first->TryShowRewardVideo("r", ""));
    WatchAndClose();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    const double before = engine::Time::time();
    Step(10);
    EXPECT_GT(engine::Time::time(), before) << "the game runs";
}

TEST_F(AdsManagerTest, TheFirstManagerLoadsAWhiteBannerAndShowsItWhenLoaded) {
    Make();
    // Creation only requests the banner; it shows once a frame has let it load.
    EXPECT_FALSE(Adrova::Instance().IsBannerShowing());
    Step();
    EXPECT_TRUE(Adrova::Instance().IsBannerShowing());
    EXPECT_EQ(Adrova::Instance().bannerColor(), (Adrova::Rgba{1, 1, 1, 1}));
    AdsManager* ads = AdsManager::Primary();
    EXPECT_TRUE(ads->LoadBanner(engine::Color(0.1f, 0.2f, 0.3f, 1)));
    Step();
    EXPECT_EQ(Adrova::Instance().bannerColor(), (Adrova::Rgba{0.1f, 0.2f, 0.3f, 1}));
    // Near enough to the zero colour is the zero colour.
    EXPECT_TRUE(ads->LoadBanner(engine::Color(1e-6f, 0, 0, 0)));
    // The tiny red value of 1e-6 counts as zero, and the zero colour gives a white banner. The
    // colour is in place when LoadBanner returns, with no step between.
    EXPECT_EQ(Adrova::Instance().bannerColor(), (Adrova::Rgba{1, 1, 1, 1}));
}

TEST_F(AdsManagerTest, TheLevelEndsInterstitialGoesThroughTheFirstManagersGate) {
    AdsManager::ShowLevelEndInterstitial();  // no manager: nothing
    EXPECT_EQ(Adrova::Instance().showingAd(), nullptr);
    AdsManager* ads = Make({30, 30, 60});
    AdsManager::ShowLevelEndInterstitial();
    EXPECT_EQ(Adrova::Instance().showingAd(), nullptr) << "the initial delay";
    // 61 s passes the 60 s delay, and the spacing has not started yet, so the static call now gets
    // through.
    Wait(61);
    AdsManager::ShowLevelEndInterstitial();
    ASSERT_NE(Adrova::Instance().showingAd(), nullptr);
    EXPECT_EQ(Adrova::Instance().showingAd()->info.placementType, AdsManager::kLevelEndPlacement);
    // The static call records its time on the first manager, so it starts the same spacing as a
    // direct request.
    EXPECT_EQ(ads->lastInterstitialTime(), AdsManager::Now());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

}  // namespace
