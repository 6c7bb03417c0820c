/*
 * Drives a TutorialManager through its gesture overlay and its message box, then checks opacity,
 * caption, box state and last trigger after a known number of frames. The tests call the teacher
 * directly and step the engine, so delays and fades are checked by counting eighths of a second.
 * Both run on scaled time and can be cut off by another call, and several tests pin down which
 * request survives when more than one is pending. The last test goes through the example button
 * instead of calling the teacher.
 */
#include "game/tutorial/TutorialManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/tutorial/TutorialTriggerExample.h"
#include "tests/support/EngineTest.h"

using game::TutorialManager;
using Phases = game::TutorialManager::TutorialPhases;

namespace {

constexpr float kFrame = 0.125f;

// The teacher with its overlay group and caption, and its message box (no animations: the box
// opens and closes by itself), one frame of 1/8 s already run so fades step by known amounts.
class TutorialManagerTest : public testing_support::EngineTest {
  protected:
    TutorialManagerTest() {
        {
            // The four references are set after AddComponent but before this scope closes, so they
            // are in place when the manager hides the group and the box.
            engine::Engine::BuildScope build;
            engine::GameObject* root = engine::GameObject::Create("Teacher");
            engine::RectTransform::Require(*root);
            group = engine::GameObject::Create("Gestures", root->transform())
                        ->AddComponent<engine::CanvasGroup>();
            group->setAlpha(0.7f);  // the manager hides the overlay at creation
            caption = engine::GameObject::Create("Caption", group->transform())->AddComponent<engine::Text>();
            box = engine::GameObject::Create("Box", root->transform());
            label = engine::GameObject::Create("Label", box->transform())->AddComponent<engine::Text>();
            teacher = root->AddComponent<TutorialManager>();
            teacher->gesturesCanvasGroup = group;
            teacher->gesturesText = caption;
            teacher->customMessageParentBG = box;
            teacher->messageText = label;
        }
        Frames(1);
    }
    void Frames(int count) { Step(count, kFrame); }

    TutorialManager* teacher = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Text* caption = nullptr;
    engine::GameObject* box = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(TutorialManagerTest, StartsHiddenAndShowsEachGestureWithItsTriggerAndCaption) {
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(box->activeSelf());
    // Phase 9 shares the trigger of phase 0 but keeps its own text, so an unlisted number still
    // shows something. The two rows that pass no text expect the fixed caption, whatever their
    // phase.
    const struct {
        int phase;
        const char* text;
        const char* trigger;
        const char* caption;
    } cases[] = {
        {0, "up", "swipeUp", "up"},         {1, "right", "swipeRight", "right"},
        {2, "", "tapTap", "SWIPE UP !"},    {3, "选择一台机器", "hold", "选择一台机器"},
        {4, "", "holdOrTap", "SWIPE UP !"}, {9, "other", "swipeUp", "other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        teacher->ToggleGestureTutorial(static_cast<Phases>(c.phase), true, 0, 0, c.text);
        EXPECT_EQ(teacher->lastGestureTrigger(), c.trigger);
        EXPECT_EQ(teacher->GetParameter(static_cast<Phases>(c.phase)), c.trigger);
        EXPECT_EQ(caption->text(), c.caption);
        EXPECT_EQ(group->alpha(), 1.0f) << "a fade of 0 sets the opacity at once";
    }
}

TEST_F(TutorialManagerTest, FadesStepWithScaledTimeAndRestartFromTheCurrentOpacity) {
    // A frame is 0.125 s, a quarter of this 0.5 s fade. The call itself moves the opacity to 0.25,
    // and the next frame brings it to 0.5.
    teacher->ToggleGestureTutorial(Phases::HOLD, true, 0.5f, 0, "x");
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f) << "the first step is taken at once";
    Frames(1);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    engine::Time::setTimeScale(0);
    Frames(4);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f) << "no progress while the game is frozen";
    engine::Time::setTimeScale(1);
    // Two frames complete the fade (0.75, then 1); the third shows that the opacity stays at 1.
    Frames(3);
    EXPECT_EQ(group->alpha(), 1.0f);

    teacher->ToggleGestureTutorial(Phases::HOLD, false, 0.5f, 0, "");
    Frames(1);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_EQ(caption->text(), "x") << "hiding leaves the caption";
    // A new hide takes the current 0.5 as its start and spends the full 0.5 s on it, so a step is
    // now 0.125 instead of 0.25: 0.375 at once, then 0.25, 0.125 and 0.
    teacher->ToggleGestureTutorial(Phases::HOLD, false, 0.5f, 0, "");
    EXPECT_FLOAT_EQ(group->alpha(), 0.375f) << "the second hide starts from where the first got to";
    Frames(4);
    EXPECT_EQ(group->alpha(), 0.0f);
}

TEST_F(TutorialManagerTest, AHideWithoutDelayCancelsAPendingDelayedShow) {
    teacher->ToggleGestureTutorial(Phases::TAP_TAP, true, 0.25f, 0.5f, "later");
    // The show is due after four frames. The hide arrives after two, and the ten that follow run
    // well past the due time, so a show that was still pending would be seen.
    Frames(2);
    teacher->ToggleGestureTutorial(Phases::TAP_TAP, false, 0.25f, 0, "");
    Frames(10);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_NE(caption->text(), "later");
    EXPECT_EQ(teacher->lastGestureTrigger(), "");
}

TEST_F(TutorialManagerTest, ADelayedShowWaitsScaledTime) {
    teacher->ToggleGestureTutorial(Phases::HOLD, true, 0, 0.5f, "later");
    engine::Time::setTimeScale(0);
    // The eight frozen frames add nothing to the 0.5 s wait. It takes four running frames, which
    // is why three leave the overlay hidden and the fourth shows it.
    Frames(8);
    EXPECT_EQ(group->alpha(), 0.0f);
    engine::Time::setTimeScale(1);
    Frames(3);
    EXPECT_EQ(group->alpha(), 0.0f);
    Frames(1);
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(caption->text(), "later");
}

TEST_F(TutorialManagerTest, AMessageAlreadyUpOnlyChangesItsText) {
    teacher->SimpleMessage(true, "first", 0);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(teacher->lastMessageTrigger(), "showMessage");
    teacher->SimpleMessage(false, "", 0);
    EXPECT_EQ(teacher->lastMessageTrigger(), "hideMessage");
    EXPECT_FALSE(box->activeSelf());
    EXPECT_EQ(label->text(), "first") << "hiding keeps the text";

    // A box that is up (here put up by hand) is not shown again: only its text changes.
    box->SetActive(true);
    teacher->SimpleMessage(true, "changed", 0);
    EXPECT_EQ(label->text(), "changed");
    // The trigger is still the one from the earlier hide, which proves that the second call took
    // the text-only path and did not fire showMessage.
    EXPECT_EQ(teacher->lastMessageTrigger(), "hideMessage");
    EXPECT_TRUE(box->activeSelf());
}

TEST_F(TutorialManagerTest, ADelayedHideAlsoClosesAMessageShownAfterItWasAskedFor) {
    teacher->SimpleMessage(true, "first", 0);
    teacher->SimpleMessage(false, "", 3.0f);
    // The hide is due after 24 frames. The second message comes at frame 8 and neither cancels nor
    // restarts the wait, so the box is up at frame 23 and closes at frame 24.
    Frames(8);
    teacher->SimpleMessage(true, "second", 0);
    EXPECT_EQ(label->text(), "second");
    Frames(15);
    EXPECT_TRUE(box->activeSelf());
    Frames(1);
    EXPECT_FALSE(box->activeSelf());
}

// A gesture toggle stops every routine of the teacher, pending message hides included: a caller
// that needs its message closed keeps the wait on its own side.
TEST_F(TutorialManagerTest, AGestureToggleCancelsAPendingDelayedMessageHide) {
    teacher->SimpleMessage(true, "cheer", 0);
    teacher->SimpleMessage(false, "", 1.0f);
    // The message hide is due after eight frames. The toggle comes after two, and twenty more pass
    // without the box closing.
    Frames(2);
    teacher->ToggleGestureTutorial(Phases::HOLD, false, 0.25f, 0, "");
    Frames(20);
    EXPECT_TRUE(box->activeSelf());
}

TEST_F(TutorialManagerTest, TheFirstDelayedToggleToFireCancelsTheOthersStillPending) {
    // Asking for a delayed toggle cancels nothing yet: the early show survives the two later
    // requests. It stops the others only when it fires, at frame 2, so the late show and the
    // message, both due at frame 8, are still missing at frame 12.
    teacher->ToggleGestureTutorial(Phases::HOLD, true, 0, 0.25f, "early");
    teacher->ToggleGestureTutorial(Phases::TAP_TAP, true, 0, 1.0f, "late");
    teacher->SimpleMessage(true, "message", 1.0f);
    Frames(2);
    EXPECT_EQ(caption->text(), "early");
    Frames(10);
    EXPECT_EQ(caption->text(), "early");
    EXPECT_EQ(teacher->lastGestureTrigger(), "hold");
    EXPECT_FALSE(box->activeSelf());
}

TEST_F(TutorialManagerTest, TheExampleButtonsSecondPressWithinASecondCancelsTheScheduledShow) {
    auto* button = engine::GameObject::Create("Button")->AddComponent<game::TutorialTriggerExample>();
    button->OKAY();
    Frames(4);
    EXPECT_EQ(group->alpha(), 0.0f);
    // The second press comes half a second after the first, before the show is due. Two further
    // seconds without any opacity show that it was dropped, not postponed.
    button->OKAY();
    Frames(16);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(button->check);

    // After the cancelled pair a press schedules again: caption and trigger are there after one
    // second, and the fade is complete half a second later.
    button->OKAY();
    Frames(8);
    EXPECT_EQ(caption->text(), "OMG !");
    EXPECT_EQ(teacher->lastGestureTrigger(), "swipeUp");
    Frames(4);
    EXPECT_EQ(group->alpha(), 1.0f);
}

}  // namespace
