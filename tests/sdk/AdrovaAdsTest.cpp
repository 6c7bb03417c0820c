/*
 * Checks the ad side of Adrova::Sdk: interstitials, rewarded videos, the banner, and the mode that
 * makes them available, unavailable or failing. The fixture turns each ad event into a short text
 * line in seen_, so a test drives the SDK by calls and frames and then compares Seen() with the
 * lines it expects, in order. Time is fed in through Tick, so countdowns pass without waiting.
 * Tests that need a running SDK go through StartReady, and a mode file has to be in the folder
 * before that.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "sdk/Adrova.h"

using Adrova::AdInfo;
using Adrova::AdsMode;
using Adrova::AdType;

namespace {

class AdrovaAds : public ::testing::Test {
  protected:
    AdrovaAds() {
        std::random_device seed;
        folder_ = std::filesystem::temp_directory_path() /
                  ("qs-sdk-ads-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(folder_);
        sdk_.SetLogHandler([this](bool, const std::string& message) { log_.push_back(message); });
        Adrova::EventHub& e = sdk_.events();
        // The handlers outlive the constructor, so each copies its text. The placement follows
        // after a space: "interstitial opened" for placement "LevelEnd" becomes "interstitial
        // opened LevelEnd", and an empty placement leaves a trailing space, as in "banner loaded
        // ".
        const auto note = [this](std::string what) {
            return [this, what](const AdInfo& info) { seen_.push_back(what + " " + info.placementType); };
        };
        const auto failed = [this](std::string what) {
            return [this, what](const AdInfo& info, const std::string&) {
                seen_.push_back(what + " " + info.placementType);
            };
        };
        e.onInterstitialAdOpenedEvent.Subscribe(note("interstitial opened"));
        e.onInterstitialAdShowSucceededEvent.Subscribe(note("interstitial shown"));
        e.onInterstitialAdShowFailedEvent.Subscribe(failed("interstitial failed"));
        e.onInterstitialAdClosedEvent.Subscribe(note("interstitial closed"));
        e.onRewardedVideoAdOpenedEvent.Subscribe(note("rewarded opened"));
        e.onRewardedVideoAdStartedEvent.Subscribe(note("rewarded started"));
        e.onRewardedVideoAdRewardedEvent.Subscribe([this](const AdInfo& info, int amount,
                                                          const std::string& name) {
            seen_.push_back("rewarded " + std::to_string(amount) + " " + name + " at " + info.placementType);
        });
        e.onRewardedVideoAdShowFailedEvent.Subscribe(failed("rewarded failed"));
        e.onRewardedVideoAdClosedEvent.Subscribe(note("rewarded closed"));
        e.onBannerAdLoadedEvent.Subscribe(note("banner loaded"));
        e.onBannerAdLoadFailedEvent.Subscribe(failed("banner failed"));
        e.onInterstitialAvailabilityChanged.Subscribe(
            [this](bool on) { seen_.push_back(on ? "interstitials on" : "interstitials off"); });
        e.onRewardedVideoAvailabilityChanged.Subscribe(
            [this](bool on) { seen_.push_back(on ? "videos on" : "videos off"); });
    }
    ~AdrovaAds() override {
        // Runs before the members are destroyed, so a handler called during the shutdown still
        // finds seen_ and log_, and before the folder goes, which the SDK may still write to.
        sdk_.Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    void WriteSetting(const std::string& text) { std::ofstream(folder_ / "ads.json") << text; }
    void Tick(double seconds, double dt = 1.0 / 60.0) {
        // Rounds to the nearest frame. A quotient such as 29.999999 would otherwise be cut to 29
        // and leave a countdown one frame short; with the half added it becomes 30.
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i)
            sdk_.Tick(dt);
    }
    // Started and initialised, with what that announced forgotten.
    void StartReady() {
        sdk_.Start(folder_);
        Tick(Adrova::Sdk::kInitialisationDelay);
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with an
        // SDK that is not ready.
        ASSERT_TRUE(sdk_.IsInitialized());
        seen_.clear();
    }
    std::vector<std::string> Seen() {
        // Swapping empties the record, so each check covers just the events since the previous
        // one. Calling it without using the result discards what came before.
        std::vector<std::string> seen;
        seen.swap(seen_);
        return seen;
    }

    std::filesystem::path folder_;
    Adrova::Sdk sdk_;
    std::vector<std::string> seen_;
    std::vector<std::string> log_;
};

using Lines = std::vector<std::string>;

TEST_F(AdrovaAds, NoAdIsAvailableUntilTheSdkIsInitialisedAndAShowBeforeFails) {
    EXPECT_FALSE(sdk_.IsInterstitialAvailable());
    sdk_.ShowInterstitial("early");
    sdk_.Start(folder_);
    // Start alone is not enough: until the initialisation delay has passed, a show fails with an
    // event and puts no ad on screen.
    sdk_.ShowRewardedVideoAd("starting");
    EXPECT_FALSE(sdk_.IsRewardedVideoAdAvailable());
    EXPECT_EQ(Seen(), (Lines{"interstitial failed early", "rewarded failed starting"}));
    EXPECT_EQ(sdk_.showingAd(), nullptr);
    Tick(Adrova::Sdk::kInitialisationDelay);
    EXPECT_TRUE(sdk_.IsInterstitialAvailable());
    EXPECT_TRUE(sdk_.IsRewardedVideoAdAvailable());
    EXPECT_EQ(Seen(), (Lines{"interstitials on", "videos on"}));
}

TEST_F(AdrovaAds, AnInterstitialCountsDownInRealTimeThenClosesOnlyOnceItIsOver) {
    StartReady();
    sdk_.ShowInterstitial("LevelEnd", "id-1");
    EXPECT_EQ(Seen(), (Lines{"interstitials off", "videos off", "interstitial opened LevelEnd",
                             "interstitial shown LevelEnd"}));
    const Adrova::Sdk::ShowingAd* ad = sdk_.showingAd();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->info.adType, AdType::Interstitial);
    EXPECT_EQ(ad->info.placementId, "id-1");
    EXPECT_DOUBLE_EQ(sdk_.AdSecondsLeft(), Adrova::Sdk::kInterstitialSeconds);
    EXPECT_FALSE(sdk_.IsInterstitialAvailable()) << "one full-screen ad at a time";

    // One frame short of the full time, about 1/60 s is left. It is compared with a tolerance
    // because adding up many frame times gathers rounding errors.
    Tick(Adrova::Sdk::kInterstitialSeconds - 1.0 / 60.0);
    EXPECT_NEAR(sdk_.AdSecondsLeft(), 1.0 / 60.0, 1e-6);
    EXPECT_FALSE(sdk_.CanCloseAd());
    EXPECT_FALSE(sdk_.CloseAd());
    EXPECT_NE(sdk_.showingAd(), nullptr);
    EXPECT_EQ(Seen(), Lines{});
    Tick(1.0 / 60.0);
    // Exactly zero is expected here, so rounding from the frames must not leave a tiny rest that
    // blocks the close.
    EXPECT_EQ(sdk_.AdSecondsLeft(), 0.0);
    EXPECT_TRUE(sdk_.CanCloseAd());
    EXPECT_TRUE(sdk_.CloseAd());
    EXPECT_EQ(sdk_.showingAd(), nullptr);
    EXPECT_EQ(Seen(), (Lines{"interstitial closed LevelEnd", "interstitials on", "videos on"}));
    EXPECT_FALSE(sdk_.CloseAd()) << "nothing left to close";
}

TEST_F(AdrovaAds, ARewardedVideoRewardsOnlyWhenClosedAfterItsCountdown) {
    const double full = Adrova::Sdk::kRewardedVideoSeconds;
    // The limit is the full countdown: one frame less earns nothing, exactly full or two seconds
    // more earns the reward. The rounds share one SDK, so each must close its ad before the next
    // show can succeed.
    const struct {
        double watched;
        bool rewarded;
    } cases[] = {{0, false}, {1, false}, {full - 1.0 / 60.0, false}, {full, true}, {full + 2, true}};
    StartReady();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.watched);
        sdk_.ShowRewardedVideoAd("Double");
        EXPECT_EQ(Seen(), (Lines{"interstitials off", "videos off", "rewarded opened Double",
                                 "rewarded started Double"}));
        Tick(c.watched);
        EXPECT_TRUE(sdk_.CanCloseAd()) << "a video may be left at any time";
        EXPECT_TRUE(sdk_.CloseAd());
        Lines expected;
        // The reward is announced before the close, so a listener to the closed event already
        // knows whether one was earned.
        if (c.rewarded) expected.push_back("rewarded 1 Double at Double");
        expected.insert(expected.end(), {"rewarded closed Double", "interstitials on", "videos on"});
        EXPECT_EQ(Seen(), expected);
    }
}

TEST_F(AdrovaAds, ASecondShowWhileAnAdIsOnScreenFailsAndLeavesTheFirst) {
    StartReady();
    sdk_.ShowInterstitial("first");
    Seen();
    sdk_.ShowRewardedVideoAd("second");
    sdk_.ShowInterstitial("third");
    // Each refusal is told by the event of the kind asked for, not that of the ad on screen.
    EXPECT_EQ(Seen(), (Lines{"rewarded failed second", "interstitial failed third"}));
    ASSERT_NE(sdk_.showingAd(), nullptr);
    EXPECT_EQ(sdk_.showingAd()->info.placementType, "first");
}

TEST_F(AdrovaAds, TheBannerLoadsOnATickOnceInitialisedThenShowsInItsColour) {
    // A load asked for before Start is remembered and carried out once the SDK is initialised; a
    // show before that logs one warning.
    sdk_.LoadBanner({0.2f, 0.4f, 0.6f, 1});
    sdk_.ShowBanner();
    EXPECT_FALSE(sdk_.IsBannerShowing()) << "not loaded yet";
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].rfind("[WARNING]", 0), 0u);
    sdk_.Start(folder_);
    Tick(Adrova::Sdk::kInitialisationDelay - 1.0 / 60.0);
    EXPECT_FALSE(sdk_.IsBannerLoaded());
    Tick(1.0 / 60.0);  // initialises
    Tick(1.0 / 60.0);
    EXPECT_TRUE(sdk_.IsBannerLoaded());
    EXPECT_EQ(Seen(), (Lines{"interstitials on", "videos on", "banner loaded "}));
    sdk_.ShowBanner();
    EXPECT_TRUE(sdk_.IsBannerShowing());
    EXPECT_EQ(sdk_.bannerColor(), (Adrova::Rgba{0.2f, 0.4f, 0.6f, 1}));
    sdk_.HideBanner();
    EXPECT_FALSE(sdk_.IsBannerShowing());
    sdk_.Shutdown();
    EXPECT_FALSE(sdk_.IsBannerLoaded());
}

// How each mode answers, whether it comes from the data folder's file or is forced.
TEST_F(AdrovaAds, UnavailableAndFailingAdsNeverReachTheScreen) {
    const struct {
        const char* file;  // null: no file
        // When set, this wins over the file: a file saying "failing" with Unavailable forced gives
        // Unavailable. Text that cannot be parsed counts as Available.
        std::optional<AdsMode> forced;
        AdsMode mode;
    } cases[] = {
        {nullptr, std::nullopt, AdsMode::Available},
        {R"({"ads":"unavailable"})", std::nullopt, AdsMode::Unavailable},
        {R"({"ads":"failing"})", std::nullopt, AdsMode::Failing},
        {nullptr, AdsMode::Unavailable, AdsMode::Unavailable},
        {R"({"ads":"failing"})", AdsMode::Unavailable, AdsMode::Unavailable},
        {R"({"ads":"unavailable"})", AdsMode::Available, AdsMode::Available},
        {"{ads: off}", std::nullopt, AdsMode::Available},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file != nullptr ? c.file : "no file");
        std::filesystem::remove(folder_ / "ads.json");
        if (c.file != nullptr) WriteSetting(c.file);
        sdk_.ForceAdsMode(c.forced);
        sdk_.LoadBanner({1, 1, 1, 1});
        StartReady();
        Tick(1.0 / 60.0);
        EXPECT_EQ(sdk_.adsMode(), c.mode);
        // Failing ads still report themselves available; the failure comes out when a show is
        // tried. The banner differs: it does not load in that mode.
        const bool available = c.mode != AdsMode::Unavailable;
        EXPECT_EQ(sdk_.IsInterstitialAvailable(), available);
        EXPECT_EQ(sdk_.IsRewardedVideoAdAvailable(), available);
        EXPECT_EQ(sdk_.IsBannerLoaded(), c.mode == AdsMode::Available);
        sdk_.ShowInterstitial("i");
        sdk_.ShowRewardedVideoAd("r");
        const bool shows = c.mode == AdsMode::Available;
        EXPECT_EQ(sdk_.showingAd() != nullptr, shows);
        const Lines seen = Seen();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "banner failed "), shows ? 0 : 1);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "interstitial failed i"), shows ? 0 : 1);
        // Zero in every mode: unavailable and failing videos do not start, and in the available
        // mode the interstitial shown just before holds the screen.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "rewarded started r"), 0);
        // Needed before the next round, since Start is refused on an SDK that is already started.
        sdk_.Shutdown();
    }
    // The log covers all seven rounds, and just the last has text that is not valid JSON.
    EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                            [](const std::string& line) { return line.starts_with("[WARNING] Adrova: "); }),
              1)
        << "the broken file, once";
}

TEST_F(AdrovaAds, ForcingAdsOffWhileRunningHidesTheBannerAndTellsTheirAvailability) {
    sdk_.LoadBanner({1, 1, 1, 1});
    StartReady();
    Tick(1.0 / 60.0);
    sdk_.ShowBanner();
    ASSERT_TRUE(sdk_.IsBannerShowing());
    Seen();
    // Takes effect at once, with no Tick between. Passing nullopt later lifts the override, and
    // without a file the mode is then Available again.
    sdk_.ForceAdsMode(AdsMode::Unavailable);
    EXPECT_FALSE(sdk_.IsBannerShowing());
    EXPECT_FALSE(sdk_.IsInterstitialAvailable());
    EXPECT_EQ(Seen(), (Lines{"interstitials off", "videos off"}));
    sdk_.ForceAdsMode(std::nullopt);
    EXPECT_TRUE(sdk_.IsInterstitialAvailable());
    EXPECT_EQ(Seen(), (Lines{"interstitials on", "videos on"}));
}

}  // namespace
