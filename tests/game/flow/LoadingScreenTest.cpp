/*
 * Checks the default loading screen, whose fade is a mask scaled over time: opening shrinks it
 * from 5 to 0 and closing grows it back. The fixture makes a screen from the prefab, and the tests
 * start its routines by hand and step frames of fixed length. The screen counts as fully opened
 * from the end of the opening until the end of the closing.
 */
#include "game/flow/DefaultLoadingScreen.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "tests/game/flow/LoadingTestSupport.h"

using namespace game;
using loading_test::kFrame;

namespace {

class DefaultLoadingScreenTest : public testing_support::EngineTest {
  protected:
    DefaultLoadingScreenTest() {
        engine::GameObject* made = engine::Instantiate(*loading_test::ScreenPrefab());
        screen = made->GetComponent<DefaultLoadingScreen>();
        mask = screen->mask.get();
    }
    // The time scale is global, so it is put back here even when a test that stopped the clock
    // ends early.
    ~DefaultLoadingScreenTest() override { engine::Time::setTimeScale(1); }

    float Scale() const { return mask->localScale().x; }
    engine::RoutineHandle Open() {
        return screen->StartCoroutine(screen->OpenAndFadeIn(nullptr, nullptr, nullptr));
    }
    engine::RoutineHandle Close() { return screen->StartCoroutine(screen->CloseAndFadeOut()); }

    DefaultLoadingScreen* screen;
    engine::Transform* mask;
};

TEST_F(DefaultLoadingScreenTest, OpeningScalesTheMaskFromFiveToZeroInHalfASecond) {
    const auto opening = Open();
    // The mask jumps to 5 as soon as the routine starts, before a frame has passed.
    EXPECT_EQ(Scale(), 5.0f);
    Step(16, kFrame);  // a quarter of a second: half way, linearly
    EXPECT_FLOAT_EQ(Scale(), 2.5f);
    EXPECT_FLOAT_EQ(mask->localScale().y, 2.5f);
    EXPECT_FLOAT_EQ(mask->localScale().z, 2.5f);
    // Now at 31 of 32 frames: 5 * (1 - 31/32) is about 0.16, just short of the end.
    Step(15, kFrame);
    EXPECT_GT(Scale(), 0.0f);
    EXPECT_FALSE(screen->FullyOpened());
    Step(1, kFrame);
    EXPECT_EQ(Scale(), 0.0f);
    Step(1, kFrame);  // the screen's routine sees its fade end in the next frame
    EXPECT_TRUE(opening.isDone());
    EXPECT_TRUE(screen->FullyOpened());

    const auto closing = Close();
    Step(32, kFrame);
    EXPECT_EQ(Scale(), 5.0f);
    Step(1, kFrame);
    EXPECT_TRUE(closing.isDone());
    EXPECT_FALSE(screen->FullyOpened());
}

TEST_F(DefaultLoadingScreenTest, TheFadeStandsStillWhileTheTimeScaleIsZero) {
    const auto opening = Open();
    Step(8, kFrame);
    const float reached = Scale();
    engine::Time::setTimeScale(0);
    // These 120 frames would end the fade several times over if it ran on unscaled time.
    Step(120, kFrame);
    EXPECT_EQ(Scale(), reached);
    EXPECT_FALSE(opening.isDone());
    engine::Time::setTimeScale(1);
    // 8 frames before the pause and 24 after it make up the 32 of a whole fade.
    Step(24, kFrame);
    EXPECT_EQ(Scale(), 0.0f);
    Step(1, kFrame);
    EXPECT_TRUE(opening.isDone());
}

TEST_F(DefaultLoadingScreenTest, ASkippedFadeInCountsAsOpenFromTheStartAndStillFadesOut) {
    engine::GameObject* made = engine::Instantiate(*loading_test::ScreenPrefab(true));
    auto* skipping = made->GetComponent<DefaultLoadingScreen>();
    engine::Transform* skippingMask = skipping->mask.get();
    // True before the opening routine has even been started.
    EXPECT_TRUE(skipping->FullyOpened());
    const auto opening = skipping->StartCoroutine(skipping->OpenAndFadeIn(nullptr, nullptr, nullptr));
    EXPECT_TRUE(opening.isDone());
    EXPECT_EQ(skippingMask->localScale().x, 1.0f);  // untouched: no fade-in ran
    skipping->StartCoroutine(skipping->CloseAndFadeOut());
    // Closing sets its own starting value: the mask goes from 1 to 0 at once and then grows.
    EXPECT_EQ(skippingMask->localScale().x, 0.0f);
    Step(32, kFrame);
    EXPECT_EQ(skippingMask->localScale().x, 5.0f);
    Step(1, kFrame);
    EXPECT_FALSE(skipping->FullyOpened());
}

TEST_F(DefaultLoadingScreenTest, ClosingAScreenThatIsNotOpenEndsAtOnce) {
    const auto closing = Close();
    EXPECT_TRUE(closing.isDone());
    // The scale is still that of the prefab, so no fade was begun.
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(DefaultLoadingScreenTest, TheScreenLivesAcrossSceneLoads) {
    EXPECT_EQ(screen->gameObject()->scene(), engine_.scenes().keptScene());
}

}  // namespace
