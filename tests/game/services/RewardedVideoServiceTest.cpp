/*
 * Checks that RewardedVideoService reports a complete viewing, from click to close, within a
 * single ShowRewardedVideo call. Subscribers append to one list, so the order across different
 * events can be compared. The second test asks for another video from inside a reward handler,
 * where the two viewings nest.
 */
#include "game/services/RewardedVideoService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RewardedVideoService, ShowingReportsTheWholeViewingInOrderWithTheRewardBeforeTheClose) {
    game::RewardedVideoService service;
    std::vector<std::string> seen;
    const auto note = [&](const char* what) {
        // The returned handler outlives this call, so it copies the pointer to the literal and
        // refers only to the list, which lives as long as the test.
        return [&seen, what](const std::string& placement) {
            seen.push_back(std::string(what) + " " + placement);
        };
    };
    service.OnRewardedVideoAdClicked().Subscribe(note("clicked"));
    service.OnRewardedVideoAdOpened().Subscribe(note("opened"));
    service.OnRewardedVideoAdStarted().Subscribe(note("started"));
    service.OnRewardedVideoAdClosed().Subscribe(note("closed"));
    service.OnRewardedVideoAdShowFailed().Subscribe(note("failed"));
    service.OnRewardedVideoAdSuggested().Subscribe(note("suggested"));
    service.OnRewardedVideoAdRewarded().Subscribe(
        [&](const std::string& placement, int amount, const std::string& name) {
            seen.push_back("rewarded " + placement + " " + std::to_string(amount) + " " + name);
            // The service already counts as not showing when the reward arrives, although the
            // change to not showing is announced last, after the close.
            EXPECT_FALSE(service.IsRewardedVideoAdShowing());
        });
    service.OnRewardedVideoAdShowingChanged().Subscribe(
        [&](bool showing) { seen.push_back(showing ? "showing" : "not showing"); });
    // Subscribed to show that availability does not change during a viewing; any call would add an
    // entry to the list.
    service.OnRewardedVideoAvailabilityChanged().Subscribe([&](bool) { seen.push_back("availability"); });

    Adrova::IRewardedVideoService& asSdkSees = service;
    EXPECT_TRUE(asSdkSees.IsRewardedVideoAdAvailable());
    asSdkSees.InformAdVideoSuggested("Shop");
    EXPECT_TRUE(asSdkSees.ShowRewardedVideo("Double"));
    // The placement stays readable after the viewing has ended.
    EXPECT_EQ(service.CurrentRewardedVideoAdPlacement(), "Double");
    EXPECT_FALSE(asSdkSees.IsRewardedVideoAdShowing());
    EXPECT_TRUE(asSdkSees.IsRewardedVideoAdAvailable());
    // The reward has the amount 1 and repeats the placement as its name.
    EXPECT_EQ(seen, (std::vector<std::string>{"suggested Shop", "clicked Double", "opened Double",
                                              "started Double", "showing", "rewarded Double 1 Double",
                                              "closed Double", "not showing"}));
}

TEST(RewardedVideoService, AHandlerThatShowsTheNextVideoLeavesEachViewingWhole) {
    game::RewardedVideoService service;
    std::vector<std::string> closed;
    // The check on the placement stops the recursion: the second video's own reward asks for
    // nothing more.
    service.OnRewardedVideoAdRewarded().Subscribe([&](const std::string& placement, int, const std::string&) {
        if (placement == "first") service.ShowRewardedVideo("second");
    });
    service.OnRewardedVideoAdClosed().Subscribe(
        [&](const std::string& placement) { closed.push_back(placement); });
    EXPECT_TRUE(service.ShowRewardedVideo("first"));
    // The second viewing runs whole inside the first one's reward, so it closes first. The first
    // then goes on to its own close but does not put its placement back as the current one.
    EXPECT_EQ(closed, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(service.CurrentRewardedVideoAdPlacement(), "second");
    // With no subscribers the viewing must still succeed.
    EXPECT_TRUE(game::RewardedVideoService().ShowRewardedVideo("nobody listens"));
}

}  // namespace
