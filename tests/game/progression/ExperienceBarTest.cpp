// The experience bar and the level number beside it: the fill's speed-based slide, the blink on a
// rise only, the reset at once, a slide that always ends, and a new level announced once.
#include "game/progression/Interface_XPBAR.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/feedback/PlayerTextFeedback.h"
#include "game/progression/LifeXPController.h"
#include "tests/support/EngineTest.h"

using engine::Color;
using game::Interface_XPBAR;
using game::LifeXPController;
using game::PlayerTextFeedback;

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Slightly more than one frame (about 0.0167 s), so adding it to a duration gives one extra frame
// in which a tween can reach its end.
constexpr float kFrameSlack = 0.02f;

// Rounds to the nearest whole frame: 0.13 s is 7.8 frames and gives 8. Plain truncation could lose
// a frame when the division lands just below a whole number.
int FramesFor(float seconds) {
    return static_cast<int>(seconds / kDt + 0.5f);
}

const Color kResting = Color::FromHex("#34C46A");
const Color kBlink = Color::FromHex("#FFFFFF");

// A bar laid out as the interface lays it out: a background, and a fill from anchor x 0 to the
// share inside it.
class ExperienceBarTest : public testing_support::EngineTest {
  protected:
    ExperienceBarTest() {
        engine::Engine::BuildScope scene;
        engine::GameObject* root = engine::GameObject::Create("ExperienceBar");
        engine::RectTransform::Require(*root);
        background = engine::GameObject::Create("Track", root->transform());
        engine::RectTransform::Require(*background);
        engine::GameObject* fillObject = engine::GameObject::Create("Fill", background->transform());
        fill = engine::RectTransform::Require(*fillObject);
        fill->setAnchorMin({0, 0});
        // Only the x of this anchor stands for the share; y stays at 1 so that the fill keeps its
        // full height.
        fill->setAnchorMax({0, 1});
        fillImage = fillObject->AddComponent<engine::Image>();
        bar = root->AddComponent<Interface_XPBAR>();
        bar->barBG = background;
        bar->fillImageRect = fill;
        bar->fillImage = fillImage;
        bar->lifeBarColor = kResting;
        bar->blinkColor = kBlink;
        bar->decrementSpeed = 1;  // slow enough to watch a slide frame by frame
        bar->Init(0);
    }

    // Reads the share from the layout, which lags behind during a slide, while
    // lastCurrentPercentage holds the share the bar was last given.
    float Shown() { return fill->anchorMax().x; }
    // Steps until the fill stops moving, at most `seconds`.
    void Settle(float seconds = 2) { Step(FramesFor(seconds)); }

    engine::GameObject* background = nullptr;
    engine::RectTransform* fill = nullptr;
    engine::Image* fillImage = nullptr;
    Interface_XPBAR* bar = nullptr;
};

TEST_F(ExperienceBarTest, InitTakesTheRestingColourAndTheValue) {
    // Black is neither of the bar's colours, so the resting colour expected below can only come
    // from Init.
    fillImage->setColor(Color::Black());
    bar->Init(7);
    EXPECT_EQ(fillImage->color(), kResting);
    EXPECT_EQ(bar->lastCurrentValue(), 7);
    EXPECT_EQ(Interface_XPBAR::Instance(), bar);
}

TEST_F(ExperienceBarTest, TheFillSlidesAtItsSpeedSoALongerWayTakesLonger) {
    bar->SetValue(0.6f);
    EXPECT_FLOAT_EQ(Shown(), 0.0f) << "a slide, not a jump";
    // At 1 unit per second, 0.6 takes 0.6 s: not there at 0.4 s, there just after 0.6 s.
    Step(FramesFor(0.4f));
    // Wide bounds: they rule out both a jump and a standstill without fixing the exact curve of
    // the slide.
    EXPECT_GT(Shown(), 0.1f);
    EXPECT_LT(Shown(), 0.6f - 0.01f);
    // 24 frames have passed and 13 more follow, 37 in all or about 0.617 s, just beyond the 0.6 s
    // the slide needs.
    Step(FramesFor(0.2f + kFrameSlack));
    EXPECT_FLOAT_EQ(Shown(), 0.6f);
    EXPECT_FLOAT_EQ(fill->anchorMax().y, 1.0f);
    EXPECT_FLOAT_EQ(bar->lastCurrentPercentage(), 0.6f);

    // Back by 0.1 takes a tenth of a second.
    bar->SetValue(0.5f);
    // Seven frames, about 0.117 s, for a way that takes 0.1 s. A slide of fixed length, such as
    // the 0.6 s before, would not have arrived yet.
    Step(FramesFor(0.1f + kFrameSlack));
    EXPECT_FLOAT_EQ(Shown(), 0.5f);
}

struct BlinkCase {
    float from;
    float to;
    bool blinks;
};

class ExperienceBarBlink : public ExperienceBarTest, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(ExperienceBarBlink, OnlyARiseBlinks) {
    const BlinkCase c = GetParam();
    bar->SetValue(c.from);
    // Setting the starting share can itself be a rise from 0 and blink, so that blink has to end
    // before the change under test.
    Settle();
    ASSERT_EQ(fillImage->color(), kResting);

    bar->SetValue(c.to);
    if (!c.blinks) {
        // Looked at right away and again three frames later, so a blink that started late would be
        // noticed too.
        EXPECT_EQ(fillImage->color(), kResting);
        Step(3);
        EXPECT_EQ(fillImage->color(), kResting);
    } else {
        EXPECT_EQ(fillImage->color(), kBlink);
        // Half way back to the resting colour, then on it once blinkDuration is over.
        Step(FramesFor(bar->blinkDuration / 2));
        // Blue shows the fade best: it falls from 1.0 in the blink colour to about 0.42 (0x6A of
        // 255) at rest, and half way it must be clear of both ends.
        EXPECT_GT(fillImage->color().b, kResting.b + 0.05f);
        EXPECT_LT(fillImage->color().b, kBlink.b - 0.05f);
        Step(FramesFor(bar->blinkDuration / 2 + kFrameSlack));
        EXPECT_EQ(fillImage->color(), kResting);
    }
    Settle();
    EXPECT_FLOAT_EQ(Shown(), c.to);
    EXPECT_FLOAT_EQ(bar->lastCurrentPercentage(), c.to);
}

// Setting 0.5 on 0.5 is no rise, so an unchanged share doesn't blink; a rise from an empty bar
// does.
INSTANTIATE_TEST_SUITE_P(Cases, ExperienceBarBlink,
                         ::testing::Values(BlinkCase{0.6f, 0.4f, false}, BlinkCase{0.4f, 0.8f, true},
                                           BlinkCase{0.0f, 0.25f, true}, BlinkCase{0.5f, 0.5f, false},
                                           BlinkCase{1.0f, 0.0f, false}));

// One bar goes through a fall and then a rise, so anything the fall left behind that held back the
// next blink would show.
TEST_F(ExperienceBarTest, DownWithoutBlinkThenUpWithBlink) {
    bar->SetValue(0.6f);
    Settle();
    bar->SetValue(0.4f);
    EXPECT_EQ(fillImage->color(), kResting);
    Settle();
    EXPECT_FLOAT_EQ(Shown(), 0.4f);
    bar->SetValue(0.8f);
    EXPECT_EQ(fillImage->color(), kBlink);
    Settle();
    EXPECT_FLOAT_EQ(Shown(), 0.8f);
    EXPECT_EQ(fillImage->color(), kResting);
}

TEST_F(ExperienceBarTest, ANewValueReplacesASlideUnderWay) {
    bar->SetValue(1.0f);
    // The slide to 1.0 takes a second, so it is still under way here. If it survived the next
    // call, two tweens would pull the same anchor toward different ends.
    Step(FramesFor(0.3f));
    ASSERT_GT(Shown(), 0.1f);
    bar->SetValue(0.1f);
    Settle();
    EXPECT_FLOAT_EQ(Shown(), 0.1f);
    EXPECT_FALSE(engine::Tweens::IsTweening(fill));
}

TEST_F(ExperienceBarTest, ResetEmptiesTheFillAtOnceAndStopsEverythingUnderWay) {
    bar->SetValue(0.9f);
    // The punch is started from outside the bar, so ResetValue must also stop a tween on the
    // background that the bar did not begin itself.
    engine::DOPunchScale(*background->transform(), engine::Vector3(0.3f, 0.3f, 0.3f), 1.0f);
    // Mid-swing of the punch's third half-swing, well away from its rest.
    Step(FramesFor(0.13f));
    // These three make sure that the fill, the colour and the scale are all away from rest;
    // otherwise the checks after the reset would pass without proving anything.
    ASSERT_GT(Shown(), 0.0f);
    ASSERT_NE(fillImage->color(), kResting);
    ASSERT_NE(background->transform()->localScale(), engine::Vector3(1, 1, 1));

    bar->ResetValue();
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
    EXPECT_EQ(fillImage->color(), kResting);
    EXPECT_FLOAT_EQ(bar->lastCurrentPercentage(), 0.0f);
    EXPECT_EQ(background->transform()->localScale(), engine::Vector3(1, 1, 1));
    // Nothing that was under way comes back to move the fill, the colour or the background.
    Settle(1.2f);
    // The 1.2 s just stepped outlast both the 0.9 s slide and the 1 s punch, so a tween that had
    // survived would have moved something by now.
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
    EXPECT_EQ(fillImage->color(), kResting);
    EXPECT_EQ(background->transform()->localScale(), engine::Vector3(1, 1, 1));

    // After a reset any share is a rise again.
    bar->SetValue(0.2f);
    // 0.2 is far below the 0.9 set earlier; it blinks because the reset put the remembered share
    // back to 0.
    EXPECT_EQ(fillImage->color(), kBlink);
}

class ExperienceBarWithoutSpeed : public ExperienceBarTest, public ::testing::WithParamInterface<float> {};

// Distance divided by speed gives no usable duration for a speed of zero, below zero or NaN, so
// the fill must go straight to its share with no tween behind it.
TEST_P(ExperienceBarWithoutSpeed, TheFillMovesAtOnceAndNoSlideIsLeftRunning) {
    bar->decrementSpeed = GetParam();
    bar->SetValue(0.7f);
    EXPECT_FLOAT_EQ(Shown(), 0.7f);
    EXPECT_FALSE(engine::Tweens::IsTweening(fill));
    Step();
    EXPECT_FLOAT_EQ(Shown(), 0.7f);
    bar->SetValue(0.3f);
    EXPECT_FLOAT_EQ(Shown(), 0.3f);
    EXPECT_FALSE(engine::Tweens::IsTweening(fill));
    // The blink still ends.
    bar->SetValue(0.9f);
    Settle(bar->blinkDuration + kFrameSlack);
    EXPECT_EQ(fillImage->color(), kResting);
    // Counts the tweens of the whole engine, so a leftover blink would be caught as well as a
    // leftover slide.
    EXPECT_EQ(engine::Tweens::activeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ExperienceBarWithoutSpeed,
                         ::testing::Values(0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()));

TEST_F(ExperienceBarTest, SharesOutsideTheBarAreClampedAndNaNIsRefused) {
    // With no speed the fill moves within the call, so each clamped share can be read without
    // stepping frames.
    bar->decrementSpeed = 0;
    bar->SetValue(1.5f);
    EXPECT_FLOAT_EQ(Shown(), 1.0f);
    bar->SetValue(-0.25f);
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
    bar->SetValue(0.4f);
    // Opened after the clamped values, so the one warning counted belongs to the NaN. A NaN fails
    // every ordered comparison, so a plain clamp could let it through; the bar has to keep 0.4 in
    // both the fill and the remembered share.
    engine::LogCapture log;
    bar->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Shown(), 0.4f);
    EXPECT_FLOAT_EQ(bar->lastCurrentPercentage(), 0.4f);
    EXPECT_EQ(log.Count("[WARNING]"), 1);
}

// The bar has no background, fill or image, and each call still has to return. The remembered
// share ends at 0 after the reset, whatever SetValue did before it.
TEST_F(ExperienceBarTest, ABarWithoutItsPartsIsSafe) {
    Interface_XPBAR* bare = engine::GameObject::Create("Bare")->AddComponent<Interface_XPBAR>();
    bare->SetValue(0.5f);
    bare->ResetValue();
    bare->Init(3);
    Step(10);
    EXPECT_FLOAT_EQ(bare->lastCurrentPercentage(), 0.0f);
}

// ---- The level number

// The level number with its label, and the avatar's message that announces a new level.
class LifeXPControllerTest : public testing_support::EngineTest {
  protected:
    // The message's group and label are in place before PlayerTextFeedback is added. Nothing hands
    // the message to the controller, which has to find it in the scene by itself.
    LifeXPControllerTest() {
        engine::Engine::BuildScope scene;
        engine::GameObject* avatar = engine::GameObject::Create("Player");
        engine::GameObject* message = engine::GameObject::Create("PlayerMessage", avatar->transform());
        group = message->AddComponent<engine::CanvasGroup>();
        messageText = engine::GameObject::Create("Label", message->transform())->AddComponent<engine::Text>();
        message->AddComponent<PlayerTextFeedback>();
        MakeController();
    }

    void MakeController() {
        engine::GameObject* badge = engine::GameObject::Create("LevelBadge");
        levelText = badge->AddComponent<engine::Text>();
        controller = badge->AddComponent<LifeXPController>();
        controller->levelText = levelText;
        // Counts how often the event is raised, which the tests compare with the message the
        // player sees.
        controller->onLevelUp.AddListener(engine::Delegate<void()>(this, [this] { ++levelUps; }));
    }

    engine::CanvasGroup* group = nullptr;
    engine::Text* messageText = nullptr;
    engine::Text* levelText = nullptr;
    LifeXPController* controller = nullptr;
    int levelUps = 0;
};

// With no earlier level to compare with, the first call can't be a level-up: the number appears,
// but neither the event nor the message does.
TEST_F(LifeXPControllerTest, TheFirstLevelIsOnlyRecordedAndShown) {
    controller->UpdateLevelText(2);
    EXPECT_EQ(levelText->text(), "2");
    EXPECT_EQ(controller->LastLevel(), 2);
    EXPECT_EQ(levelUps, 0);
    Step();
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(messageText->text(), "");
}

TEST_F(LifeXPControllerTest, ALevelChangeIsAnnouncedOnce) {
    controller->UpdateLevelText(2);
    controller->UpdateLevelText(3);
    EXPECT_EQ(levelUps, 1);
    EXPECT_EQ(levelText->text(), "3");
    EXPECT_EQ(messageText->text(), LifeXPController::kLevelUpText);
    // The message is fully visible within the call itself, before any frame has been stepped.
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);

    // Once the message has faded, the same level again shows nothing new.
    Step(FramesFor(1.2f));
    // The message must be gone before the repeated call; otherwise an alpha of 0 afterwards could
    // not show that nothing new was announced.
    ASSERT_FLOAT_EQ(group->alpha(), 0.0f);
    controller->UpdateLevelText(3);
    EXPECT_EQ(levelUps, 1);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(levelText->text(), "3");
}

TEST_F(LifeXPControllerTest, EveryChangeOfASequenceIsAnnouncedOnce) {
    // Within this test the struct's name hides the fixture's Step(), so a plain Step() here would
    // not run a frame.
    struct Step {
        int level;
        int levelUpsAfter;
    };
    // A change back counts as a change too: the controller announces what it is told.
    const std::vector<Step> steps = {{1, 0}, {1, 0}, {2, 1}, {2, 1}, {2, 1}, {3, 2}, {5, 3}, {4, 4}, {4, 4}};
    // The first 1 is only recorded. The jump from 3 to 5 counts once, not twice, and the fall from
    // 5 to 4 brings the count to 4; repeats leave it alone.
    for (const Step& s : steps) {
        controller->UpdateLevelText(s.level);
        EXPECT_EQ(levelUps, s.levelUpsAfter) << "after level " << s.level;
        EXPECT_EQ(levelText->text(), std::to_string(s.level));
    }
}

TEST(LifeXPControllerAlone, WithoutAMessageInTheSceneTheLevelUpIsStillRaised) {
    // There is no fixture here, so the test sets the manual clock itself before it creates the
    // engine.
    engine::Time::UseManualClock();
    engine::Engine engine;
    engine::LogCapture log;
    auto* controller = engine::GameObject::Create("LevelBadge")->AddComponent<LifeXPController>();
    int levelUps = 0;
    controller->onLevelUp.AddListener(engine::Delegate<void()>(&levelUps, [&levelUps] { ++levelUps; }));
    // Recorded only; the call with 2 is the change that raises the event. The controller has no
    // label either, and the missing message is logged without holding the event back.
    controller->UpdateLevelText(1);
    controller->UpdateLevelText(2);
    EXPECT_EQ(levelUps, 1);
    EXPECT_EQ(controller->LastLevel(), 2);
    EXPECT_TRUE(log.Contains("PlayerTextFeedback"));
}

}  // namespace
