/*
 * Checks that the static Haptics calls reach whichever backend is installed and that the SDL
 * mapping gives usable rumble values. The backend is state shared by the whole process, so the
 * fixture resets it around each test, and the tests then read back the pulses that a NullHaptics
 * recorded.
 */
#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/NullHaptics.h"
#include "engine/platform/SdlHaptics.h"

using namespace engine;

namespace {
// Setting a null backend puts a fresh NullHaptics in place, so pulses recorded in one test cannot
// show up in the next, and a backend installed by a test does not outlive it.
class HapticsTest : public ::testing::Test {
  protected:
    HapticsTest() { Haptics::SetBackend(nullptr); }
    ~HapticsTest() override { Haptics::SetBackend(nullptr); }
    // The cast is to a reference, so it throws std::bad_cast and fails the test if another kind of
    // backend is installed.
    NullHaptics& recorded() { return dynamic_cast<NullHaptics&>(Haptics::backend()); }
};
}  // namespace

TEST_F(HapticsTest, NullBackendIsTheDefaultAndRecordsEveryPulseInOrder) {
    Haptics::Light();
    Haptics::Medium();
    Haptics::Heavy();
    Haptics::Success();
    Haptics::Selection();
    Haptics::Warning();
    Haptics::Failure();
    EXPECT_EQ(recorded().played(),
              (std::vector<HapticPulse>{HapticPulse::Light, HapticPulse::Medium, HapticPulse::Heavy,
                                        HapticPulse::Success, HapticPulse::Selection, HapticPulse::Warning,
                                        HapticPulse::Failure}));
    EXPECT_STREQ(ToString(HapticPulse::Medium), "Medium");
}

TEST_F(HapticsTest, InstalledBackendReceivesThePulses) {
    auto mine = std::make_unique<NullHaptics>();
    // Kept for reading the record once ownership has moved into Haptics; it must not be used after
    // the backend is replaced below.
    NullHaptics* raw = mine.get();
    Haptics::SetBackend(std::move(mine));
    Haptics::Play(HapticPulse::Heavy);
    EXPECT_EQ(raw->played(), std::vector<HapticPulse>{HapticPulse::Heavy});
    Haptics::SetBackend(nullptr);
    EXPECT_TRUE(recorded().played().empty()) << "a fresh null backend is back";
}

TEST_F(HapticsTest, ImpactsRumbleHarderAsTheyGrowAndSdlWithoutDeviceIsSilent) {
    const auto light = SdlHaptics::RumbleFor(HapticPulse::Light);
    const auto medium = SdlHaptics::RumbleFor(HapticPulse::Medium);
    const auto heavy = SdlHaptics::RumbleFor(HapticPulse::Heavy);
    EXPECT_LT(light.strength, medium.strength);
    EXPECT_LT(medium.strength, heavy.strength);
    for (HapticPulse p :
         {HapticPulse::Selection, HapticPulse::Success, HapticPulse::Warning, HapticPulse::Failure,
          HapticPulse::Light, HapticPulse::Medium, HapticPulse::Heavy}) {
        const auto r = SdlHaptics::RumbleFor(p);
        EXPECT_GT(r.strength, 0) << ToString(p);
        EXPECT_LE(r.strength, 1) << ToString(p);
        EXPECT_GT(r.milliseconds, 0) << ToString(p);
    }
    // Whatever the machine has, playing must be safe.
    auto sdl = std::make_unique<SdlHaptics>();
    sdl->Play(HapticPulse::Medium);
    Haptics::SetBackend(std::move(sdl));
    Haptics::Success();
}
