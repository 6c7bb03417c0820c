/*
 * Checks which haptic pulses HapticHandler plays and how its guard of a fifth of a second drops
 * requests that come too soon. A recording backend is put in place before each test, requests
 * arrive by direct call or by game notification, and played() gives the pulses in order. Time is
 * counted in frames of 1/60 s, so 12 frames make up the 0.2 s guard.
 */
#include "game/services/HapticHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/Haptics.h"
#include "engine/platform/NullHaptics.h"
#include "game/machines/MinionNotifications.h"
#include "game/progression/ProgressionNotifications.h"
#include "tests/support/EngineTest.h"

using engine::HapticPulse;
using game::HapticHandler;

namespace {

class HapticHandlerTest : public testing_support::EngineTest {
  protected:
    // The backend is static, so the destructor takes it out again and no recorded pulse is carried
    // into another test.
    HapticHandlerTest() { engine::Haptics::SetBackend(std::make_unique<engine::NullHaptics>()); }
    ~HapticHandlerTest() override { engine::Haptics::SetBackend(nullptr); }
    const std::vector<HapticPulse>& played() {
        // The cast to a reference throws if another backend is in place, so a wrong setup cannot
        // pass as an empty list.
        return dynamic_cast<engine::NullHaptics&>(engine::Haptics::backend()).played();
    }
};

TEST_F(HapticHandlerTest, TwoRequestsInTheFirstFifthOfASecondPlayNothing) {
    HapticHandler* haptics = HapticHandler::Instance();
    // The guard already runs from the handler's start, so this request at 0 s is dropped as well
    // as the one at 0.1 s.
    haptics->Medium();
    Step(6);  // 0.1 s
    haptics->Light();
    EXPECT_TRUE(played().empty());
}

TEST_F(HapticHandlerTest, EachPulseNamesItsImpulseAndRestartsTheGuard) {
    HapticHandler* haptics = HapticHandler::Instance();
    Step(12);  // 0.2 s
    const struct {
        void (HapticHandler::*request)();
        HapticPulse pulse;
    } requests[] = {{&HapticHandler::Light, HapticPulse::Light},
                    {&HapticHandler::Medium, HapticPulse::Medium},
                    {&HapticHandler::Heavy, HapticPulse::Heavy},
                    {&HapticHandler::Success, HapticPulse::Success}};
    std::vector<HapticPulse> expected;
    for (const auto& r : requests) {
        (haptics->*r.request)();
        expected.push_back(r.pulse);
        EXPECT_EQ(played(), expected);
        (haptics->*r.request)();  // at once: dropped, not deferred
        // 11 frames are 0.183 s, still inside the guard. The single frame at the end of the round
        // makes 12, so the next pulse plays; the dropped requests have not restarted the guard.
        Step(11);
        (haptics->*r.request)();  // 0.183 s after the pulse: still guarded
        EXPECT_EQ(played(), expected);
        Step(1);
    }
}

TEST_F(HapticHandlerTest, TheGuardCountsRealTimeSoItRunsWhileTheGameIsPaused) {
    HapticHandler* haptics = HapticHandler::Instance();
    engine::Time::setTimeScale(0);
    // 12 frames at scale 0 add no game time, yet the guard has run out and the pulse plays.
    Step(12);
    haptics->Heavy();
    engine::Time::setTimeScale(1);
    EXPECT_EQ(played(), std::vector<HapticPulse>{HapticPulse::Heavy});
}

TEST_F(HapticHandlerTest, ADrilledStoneTapsMediumAndALandedCoinTapsLightOnceEvenWithTwoHandlers) {
    HapticHandler::Instance();
    engine::GameObject::Create("Another")->AddComponent<HapticHandler>();
    Step(12);
    game::MinionNotifications::StoneDrilled().Invoke();
    // Without this wait the coin's tap would fall inside the guard started by the stone's.
    Step(12);
    game::ProgressionNotifications::CoinLanded().Invoke();
    EXPECT_EQ(played(), (std::vector<HapticPulse>{HapticPulse::Medium, HapticPulse::Light}));
}

TEST_F(HapticHandlerTest, AGoneHandlerNoLongerListens) {
    engine::Destroy(HapticHandler::Instance()->gameObject());
    Step(12);
    game::MinionNotifications::StoneDrilled().Invoke();
    EXPECT_TRUE(played().empty());
    // The empty list shows that the handler unsubscribed when it was destroyed, and did not merely
    // ignore the call.
    EXPECT_TRUE(game::MinionNotifications::StoneDrilled().empty());
}

}  // namespace
