/*
 * Drives a button through fed mouse and touch input and checks its events, its scale animation,
 * its pulse at rest and the time it refuses hits after a press. The fixture builds a canvas and an
 * event system, and MakeButton adds buttons that write down, up and click into one shared log. Fed
 * input takes effect at the next Step, so the helpers feed and then step, and tests count frames
 * to know how much game time has passed. The log shows which events came and in what order, while
 * the scale is read from the transform.
 */
#include "game/input/ButtonHolding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/support/AvatarTestSupport.h"

using namespace engine;
using game::ButtonAnimations;
using game::ButtonHolding;
using game::ScaleWay;

namespace {

// Watch turns seconds into frames with this, so it has to match the frame length that Step plays.
constexpr float kFrame = 1.0f / 60.0f;
// Where the button sits: a 200 x 100 rectangle centred on the 540 x 960 screen.
const Vector2 kCentre{270, 480};
// The button covers x from 170 to 370 and y from 430 to 530, so this point lies well outside it.
const Vector2 kOffButton{270, 800};

// Each call makes a new feel, so a test can change its own without touching another's. Without a
// change the struct's defaults apply: strength 1.1, 0.1 s for press and release, and a pulse of 1
// s after a 1 s interval.
std::shared_ptr<ButtonAnimations> Feel(const std::function<void(ButtonAnimations&)>& change = {}) {
    auto feel = std::make_shared<ButtonAnimations>();
    if (change) change(*feel);
    return feel;
}

// The canvas in screen pixels, an event system, and buttons that log their three events.
class ButtonHoldingTest : public avatar_test::AvatarTest {
  protected:
    ButtonHoldingTest() {
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas_ = GameObject::Create("Canvas");
        canvas_->AddComponent<Canvas>();
        // The reference resolution equals the screen size, which makes one canvas unit one pixel
        // and lets fed positions be compared directly with rectangle sizes.
        canvas_->AddComponent<CanvasScaler>()->setReferenceResolution({540, 960});
        Step();
    }

    // A button with `data`, its switches set by `setup` before it is created, as a scene builder
    // sets them; `scale` is its rest scale.
    ButtonHolding* MakeButton(std::shared_ptr<const ButtonAnimations> data,
                              const std::function<void(ButtonHolding&)>& setup = {}, float scale = 1) {
        GameObject* object = GameObject::Create("Button", canvas_->transform());
        // The object stays inactive while it is put together, so the button wakes up with its
        // data, switches and rest scale already in place. The last test shows what happens without
        // this.
        object->SetActive(false);
        RectTransform* rect = RectTransform::Require(*object);
        // With both anchors on the same point the size delta is the size itself, not an addition
        // to the parent's.
        rect->setAnchorMin({0.5f, 0.5f});
        rect->setAnchorMax({0.5f, 0.5f});
        rect->setSizeDelta({200, 100});
        object->transform()->setLocalScale({scale, scale, scale});
        // The image is what the pointer hits; the button switches its raycast target off and on to
        // refuse and accept presses.
        object->AddComponent<Image>();
        auto* button = object->AddComponent<ButtonHolding>();
        button->data = std::move(data);
        if (setup) setup(*button);
        button->onDownEvent.AddListener(Delegate<void()>(&log_, [this] { log_.push_back("down"); }));
        button->onUpEvent.AddListener(Delegate<void()>(&log_, [this] { log_.push_back("up"); }));
        button->onClickEvent.AddListener(Delegate<void()>(&log_, [this] { log_.push_back("click"); }));
        object->SetActive(true);
        Step();
        return button;
    }

    static float ScaleOf(const ButtonHolding* button) { return button->transform()->localScale().x; }
    static Image* ImageOf(const ButtonHolding* button) { return button->GetComponent<Image>(); }

    // The button is held until Release, so a test can step or move in between.
    void Press(Vector2 at) {
        Input::Feed::MouseMove(at);
        Input::Feed::MouseButton(0, true);
        Step();
    }
    void MoveTo(Vector2 at) {
        Input::Feed::MouseMove(at);
        Step();
    }
    void Release() {
        Input::Feed::MouseButton(0, false);
        Step();
    }
    // Takes two frames, one for the press and one for the release, which the tests that time a
    // block have to count.
    void Tap(Vector2 at) {
        Press(at);
        Release();
    }
    // Steps `seconds` of frames, noting the scale of `button` after each.
    std::vector<float> Watch(const ButtonHolding* button, float seconds) {
        std::vector<float> scales;
        // Adding 0.5 rounds to the nearest frame. Without it 0.1 s, which is 6 frames, could come
        // out as 5 through float error.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Step();
            scales.push_back(ScaleOf(button));
        }
        return scales;
    }

    using Log = std::vector<std::string>;
    // Shared by the buttons a test makes, so tests that run through several cases either clear it
    // or do not look at it.
    Log log_;
    GameObject* canvas_ = nullptr;
};

}  // namespace

TEST_F(ButtonHoldingTest, PressAndReleaseRaiseDownUpClickAndScaleOutAndBackThenThePulseResumes) {
    const auto feel = Feel();
    ButtonHolding* button = MakeButton(feel);
    ASSERT_FLOAT_EQ(ScaleOf(button), 1) << "the pulse waits its interval first";

    Press(kCentre);
    EXPECT_EQ(log_, Log{"down"});
    EXPECT_TRUE(button->isDown());
    // The press plays 0.1 s of out-quad toward 1.1: ahead of a straight line, never past the end.
    float before = ScaleOf(button);
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        const float now = ScaleOf(button);
        EXPECT_GT(now, before);
        before = now;
    }
    // The time is taken from the tween instead of from the frame count, so the expected scale
    // holds however the tween counts its first frame. At 0.05 s out-quad gives 0.75 and a scale of
    // 1.075, where a straight line would give 1.05.
    const float elapsed = button->animation().Elapsed();
    ASSERT_GT(elapsed, 0);
    EXPECT_NEAR(ScaleOf(button), 1 + 0.1f * Evaluate(Ease::OutQuad, elapsed / 0.1f), 1e-5f);
    EXPECT_GT(ScaleOf(button), 1 + 0.1f * (elapsed / 0.1f)) << "out-quad, not linear";
    Step(6);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.1f);
    EXPECT_FALSE(button->animation().IsActive()) << "the press holds its scale without a tween";
    // 60 frames are 1 s, the default interval, so a pulse that went on counting during the press
    // would show by now.
    Step(60);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.1f) << "no pulse while held";

    Release();
    EXPECT_EQ(log_, (Log{"down", "up", "click"}));
    EXPECT_FALSE(button->isDown());
    const std::vector<float> back = Watch(button, 0.1f);
    // Ascending when read backwards means that no frame was larger than the one before it.
    EXPECT_TRUE(std::is_sorted(back.rbegin(), back.rend())) << "shrinks steadily";
    EXPECT_LT(back.front(), 1.1f);
    Step();
    EXPECT_FLOAT_EQ(ScaleOf(button), 1);

    // Rest for the interval, then a pulse from rest up to about 1.05 at its middle and back.
    const std::vector<float> rest = Watch(button, 0.95f);
    EXPECT_FLOAT_EQ(*std::min_element(rest.begin(), rest.end()), 1);
    EXPECT_FLOAT_EQ(*std::max_element(rest.begin(), rest.end()), 1);
    // 66 frames: the 0.05 s left of the interval, the pulse of 1 s and a little rest.
    const std::vector<float> pulse = Watch(button, 1.1f);
    const auto peak = std::max_element(pulse.begin(), pulse.end());
    EXPECT_NEAR(*peak, 1.05f, 0.002f);
    EXPECT_GT(*std::min_element(pulse.begin(), pulse.end()), 1 - 1e-4f) << "no jump below rest";
    // The first entry is noted after one frame, so index 0 stands for one frame of time, hence the
    // + 1.
    const float peakTime = static_cast<float>(peak - pulse.begin() + 1) * kFrame;
    EXPECT_NEAR(peakTime, 0.05f + 0.5f, 0.05f) << "the middle of the pulse, after the interval";
    EXPECT_EQ(log_.size(), 3u) << "the pulse raises nothing";
}

TEST_F(ButtonHoldingTest, ThePulseRepeatsEveryIntervalPlusDuration) {
    // A straight curve shows where each pulse begins: at rest ÷ 1.1, growing to rest × 1.1.
    ButtonHolding* button = MakeButton(Feel([](ButtonAnimations& a) {
        // This curve starts at the small end, not at rest, so each pulse begins with a visible
        // jump that the test can find.
        a.loopCurve = AnimationCurve::Linear(0, 0, 1, 1);
        a.duration = 0.5f;
        a.interval = 0.25f;
    }));
    const std::vector<float> scales = Watch(button, 3.2f);
    // Frames after which the scale has dropped: the first pulse leaving rest, then each restart.
    std::vector<int> drops;
    for (size_t i = 1; i < scales.size(); ++i)
        if (scales[i] < scales[i - 1] - 0.05f) drops.push_back(static_cast<int>(i) + 1);
    // Five drops are required before the list is indexed below. The first pulse starts at 0.25 s
    // and ends at 0.75 s; from there each round takes 0.25 s of waiting plus 0.5 s of growing.
    ASSERT_EQ(drops.size(), 5u) << "at 0.25, 0.75, 1.5, 2.25 and 3 s";
    EXPECT_NEAR(drops[0] * kFrame, 0.25f, 1.5f * kFrame) << "the first pulse, after the interval";
    EXPECT_NEAR((drops[1] - drops[0]) * kFrame, 0.5f, 1.5f * kFrame) << "the first pulse's length";
    for (size_t i = 2; i < drops.size(); ++i)
        EXPECT_NEAR((drops[i] - drops[i - 1]) * kFrame, 0.75f, 1.5f * kFrame) << "pulse " << i;
    // Between restarts it waits at the small end, then grows to the large end.
    const auto second = scales.begin() + drops[1];
    // 13 frames stay inside the wait of 15 frames, leaving room for the pulse to begin a frame
    // early.
    EXPECT_TRUE(std::all_of(second, second + 13, [](float s) { return std::abs(s - 1 / 1.1f) < 1e-5f; }));
    EXPECT_NEAR(*std::max_element(scales.begin(), scales.end()), 1.1f, 0.01f);
    EXPECT_NEAR(*std::min_element(scales.begin(), scales.end()), 1 / 1.1f, 1e-5f);
}

TEST_F(ButtonHoldingTest, LeavingTheButtonBeforeTheReleaseEndsThePressThereWithoutAClick) {
    ButtonHolding* button = MakeButton(Feel());
    Press(kCentre);
    // Ten frames outlast the 0.1 s press, so the button leaves at its full pressed scale.
    Step(10);
    MoveTo(kOffButton);
    EXPECT_EQ(log_, (Log{"down", "up"})) << "up at the exit";
    EXPECT_FALSE(button->isDown());
    Release();
    EXPECT_EQ(log_, (Log{"down", "up"})) << "no second up, no click";
    Step(10);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1);
}

TEST_F(ButtonHoldingTest, ADragOfMoreThanFiftyPixelsInAScrollingListCancelsThePress) {
    struct Case {
        const char* what;
        std::vector<Vector2> path;  // offsets from the press, one a frame
        bool cancelled;
    };
    // The limit is the straight distance from the press and must be exceeded: an offset of 30 and
    // 40 is exactly 50 and does not cancel. The paths stay within the button, which reaches 100
    // pixels to each side, so a cancel here comes from the distance and not from leaving the
    // button. Coming back does not undo it.
    const Case cases[] = {
        {"a still press", {}, false},
        {"a drag of exactly 50 px", {{25, 0}, {50, 0}}, false},
        {"a drag of 50 px diagonally", {{15, 20}, {30, 40}}, false},
        {"a drag of 60 px", {{30, 0}, {60, 0}}, true},
        {"a drag of 51 px in one frame", {{-51, 0}}, true},
        {"a drag of 60 px that comes back", {{-60, 0}, {0, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        ButtonHolding* button = MakeButton(Feel(), [](ButtonHolding& b) { b.onScrollRect = true; });
        Press(kCentre);
        // The offsets count from the press position, not from the previous step.
        for (const Vector2 step : c.path)
            MoveTo(kCentre + step);
        Step();
        EXPECT_EQ(log_, (c.cancelled ? Log{"down", "up"} : Log{"down"}));
        EXPECT_EQ(ImageOf(button)->raycastTarget(), !c.cancelled) << "hit-testable while held";
        EXPECT_EQ(button->isDown(), !c.cancelled);
        Release();
        if (c.cancelled) {
            EXPECT_EQ(log_, (Log{"down", "up"})) << "no click, no second up";
        } else {
            // The event system clicks only a press that never dragged.
            EXPECT_EQ(log_, (c.path.empty() ? Log{"down", "up", "click"} : Log{"down", "up"}));
        }
        EXPECT_TRUE(ImageOf(button)->raycastTarget()) << "hit-testable again once released";
        log_.clear();
        Tap(kCentre);
        EXPECT_EQ(log_, (Log{"down", "up", "click"})) << "the button still works";
        // The next case puts its button on the same spot, so this one has to be gone before that
        // button is pressed.
        Destroy(button->gameObject());
        Step();
    }
}

TEST_F(ButtonHoldingTest, ADragCancelWithTheBlockKeepsTheButtonOffUntilTheBlockEnds) {
    ButtonHolding* button = MakeButton(Feel(), [](ButtonHolding& b) {
        b.onScrollRect = true;
        b.blockRaycastingAfterClick = true;
        b.blockingDelay = 1;
    });
    // The drag cancels the press while the mouse button is still down. The release that follows
    // must not bring the image's hits back at once, as it would without the block.
    Press(kCentre);
    MoveTo(kCentre + Vector2{60, 0});
    Step();
    EXPECT_EQ(log_, (Log{"down", "up"}));
    Release();
    Step(10);
    EXPECT_FALSE(ImageOf(button)->raycastTarget()) << "blocked after the release";
    Tap(kCentre);
    EXPECT_EQ(log_, (Log{"down", "up"}));
    // These 60 frames alone last the full delay of 1 s, so the block is over whether it counts
    // from the cancel or from the release.
    Step(60);
    EXPECT_TRUE(ImageOf(button)->raycastTarget());
    Tap(kCentre);
    EXPECT_EQ(log_, (Log{"down", "up", "down", "up", "click"}));
}

TEST_F(ButtonHoldingTest, AfterAReleaseADragElsewhereOnTheScreenLeavesTheButtonAlone) {
    ButtonHolding* button = MakeButton(Feel(), [](ButtonHolding& b) { b.onScrollRect = true; });
    Tap(kCentre);
    ASSERT_EQ(log_, (Log{"down", "up", "click"}));
    Press(kOffButton);
    // The pointer travels 200 pixels, four times the cancel limit, but stops at y = 600, short of
    // the button's edge at 530. A button that followed the pointer without being pressed would
    // cancel here.
    for (float dy = 20; dy <= 200; dy += 20)
        MoveTo(kOffButton + Vector2{0, -dy});
    Release();
    EXPECT_EQ(log_, (Log{"down", "up", "click"}));
    EXPECT_TRUE(ImageOf(button)->raycastTarget());
    EXPECT_FALSE(button->isDown());
}

TEST_F(ButtonHoldingTest, TheBlockAfterAReleaseRefusesPressesForItsDelayOfGameTime) {
    ButtonHolding* button = MakeButton(Feel(), [](ButtonHolding& b) {
        b.blockRaycastingAfterClick = true;
        b.blockingDelay = 1;
    });
    // A label over the middle of the button that catches hits too: the block holds over it.
    GameObject* label = GameObject::Create("Label", button->transform());
    // The label covers x from 230 to 310 and y from 460 to 500. A tap at (200, 480) therefore hits
    // the button's own image, while one at the centre hits the label.
    RectTransform::Require(*label)->setSizeDelta({80, 40});
    label->AddComponent<Image>();

    Tap({200, 480});
    ASSERT_EQ(log_, (Log{"down", "up", "click"})) << "the click of the press that starts the block";
    EXPECT_TRUE(button->isBlocked());
    EXPECT_FALSE(ImageOf(button)->raycastTarget());
    Step(20);
    Tap({200, 480});
    // Switching off the button's own raycast target does not stop this tap, because the label
    // still catches it and passes it on to the button. The button itself has to refuse it.
    Tap(kCentre);
    EXPECT_EQ(log_.size(), 3u) << "presses on the button or on its label during the block";
    // The taps above took 4 frames: 0.4 s of the block have passed.
    Step(30);
    EXPECT_TRUE(button->isBlocked()) << "0.9 s";
    // 20, 4, 30 and 12 frames make 66. The checks at 54 and 66 frames leave 6 frames on either
    // side of the delay's end at 60.
    Step(12);
    EXPECT_FALSE(button->isBlocked()) << "1.1 s";
    EXPECT_TRUE(ImageOf(button)->raycastTarget());
    Tap(kCentre);
    EXPECT_EQ(log_, (Log{"down", "up", "click", "down", "up", "click"}));
}

TEST_F(ButtonHoldingTest, ThePressedScaleFollowsTheScaleWay) {
    struct Case {
        ScaleWay way;
        float strength;
        float rest;
        float pressed;
    };
    // Increase multiplies the rest scale by the strength and Decrease divides by it: 0.5 × 1.25 =
    // 0.625, and 2 / 1.1 is about 1.818. Rest scales other than 1 show that the result is relative
    // to rest.
    const Case cases[] = {
        {ScaleWay::Increase, 1.1f, 1, 1.1f},
        {ScaleWay::Decrease, 1.1f, 1, 1 / 1.1f},
        {ScaleWay::Decrease, 1.1f, 2, 2 / 1.1f},
        {ScaleWay::Increase, 1.25f, 0.5f, 0.625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.way));
        SCOPED_TRACE(c.rest);
        ButtonHolding* button = MakeButton(Feel([&](ButtonAnimations& a) {
                                               a.scaleWay = c.way;
                                               a.animStrength = c.strength;
                                               // With the pulse off, the scales below can only come
                                               // from the press and the release.
                                               a.loopAnim = false;
                                           }),
                                           {}, c.rest);
        EXPECT_FLOAT_EQ(button->restScale().x, c.rest);
        Press(kCentre);
        Step(10);
        EXPECT_FLOAT_EQ(ScaleOf(button), c.pressed);
        Release();
        Step(10);
        EXPECT_FLOAT_EQ(ScaleOf(button), c.rest);
        Destroy(button->gameObject());
        Step();
    }
}

TEST_F(ButtonHoldingTest, WithTheLoopOffTheButtonRestsBetweenPresses) {
    ButtonHolding* button = MakeButton(Feel([](ButtonAnimations& a) { a.loopAnim = false; }), {}, 1.5f);
    // 3 s are longer than the default interval and pulse together, so a pulse that ran anyway
    // would be seen.
    std::vector<float> idle = Watch(button, 3);
    Tap(kCentre);
    const std::vector<float> after = Watch(button, 4);
    // The first 10 frames after the tap are left out because the button is still returning to rest
    // in them.
    idle.insert(idle.end(), after.begin() + 10, after.end());
    for (const float scale : idle)
        ASSERT_FLOAT_EQ(scale, 1.5f);
    EXPECT_FALSE(button->animation().IsActive());
    EXPECT_EQ(log_, (Log{"down", "up", "click"}));
}

TEST_F(ButtonHoldingTest, DisablingWhilePressedReturnsToRestSilently) {
    ButtonHolding* button = MakeButton(Feel());
    Press(kCentre);
    // Two frames into a press of six, so the button is disabled while its tween is still running.
    Step(2);
    ASSERT_GT(ScaleOf(button), 1);
    button->setEnabled(false);
    // Checked without a step: disabling has to put the scale back at once, not animate it.
    EXPECT_FLOAT_EQ(ScaleOf(button), 1);
    EXPECT_FALSE(button->isDown());
    EXPECT_FALSE(Tweens::IsTweening(button->transform()));
    Step(5);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1);
    // The mouse button is still down when the button is enabled again, so the release reaches a
    // button that no longer has a press to end.
    button->setEnabled(true);
    Release();
    EXPECT_EQ(log_, Log{"down"}) << "the press was forgotten: no up, no click";
    EXPECT_TRUE(button->animation().IsActive()) << "the pulse is back";
    Tap(kCentre);
    EXPECT_EQ(log_, (Log{"down", "down", "up", "click"}));
}

TEST_F(ButtonHoldingTest, DisablingDuringTheBlockEndsIt) {
    ButtonHolding* button = MakeButton(Feel(), [](ButtonHolding& b) {
        b.blockRaycastingAfterClick = true;
        // 10 s is far longer than the test runs, so the block can only end through the disabling.
        b.blockingDelay = 10;
    });
    Tap(kCentre);
    ASSERT_TRUE(button->isBlocked());
    button->setEnabled(false);
    EXPECT_TRUE(ImageOf(button)->raycastTarget()) << "the image is given its hits back";
    button->setEnabled(true);
    EXPECT_FALSE(button->isBlocked());
    Tap(kCentre);
    EXPECT_EQ(log_, (Log{"down", "up", "click", "down", "up", "click"}));
}

TEST_F(ButtonHoldingTest, AListenerThatDisablesTheButtonOnDownLeavesItAtRest) {
    ButtonHolding* button = MakeButton(Feel());
    // The listener disables the button in the middle of its own press handling. Whatever the press
    // does after raising the event must notice this, or it would start a tween on a disabled
    // button that nothing brings back to rest.
    button->onDownEvent.AddListener(Delegate<void()>(button, [button] { button->setEnabled(false); }));
    Press(kCentre);
    Step(10);
    EXPECT_FALSE(button->isDown());
    EXPECT_FLOAT_EQ(ScaleOf(button), 1);
    EXPECT_FALSE(Tweens::IsTweening(button->transform()));
    Release();
    EXPECT_EQ(log_, Log{"down"});
}

TEST_F(ButtonHoldingTest, AButtonWithoutDataRaisesItsEventsAndNeverAnimates) {
    ButtonHolding* button = MakeButton(nullptr, [](ButtonHolding& b) { b.onScrollRect = true; });
    Tap(kCentre);
    Press(kCentre);
    // Leaving the button ends the press with an up even without a feel, so the second press logs
    // down and up but no click.
    MoveTo(kOffButton);
    Release();
    EXPECT_EQ(log_, (Log{"down", "up", "click", "down", "up"}));
    EXPECT_FLOAT_EQ(ScaleOf(button), 1);
    EXPECT_FALSE(Tweens::IsTweening(button->transform()));
    // The call has nothing to play and must do nothing. The 120 frames after it are twice the
    // default interval.
    button->StartLoopingAnim();
    Step(120);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1);
}

TEST_F(ButtonHoldingTest, AnOverriddenTargetIsScaledInsteadOfTheElement) {
    GameObject* icon = GameObject::Create("Icon", canvas_->transform());
    // A rest scale of 2 shows that the press is relative to the icon's own scale: 2 × 1.1 = 2.2.
    icon->transform()->setLocalScale({2, 2, 2});
    ButtonHolding* button =
        MakeButton(Feel([](ButtonAnimations& a) { a.loopAnim = false; }), [icon](ButtonHolding& b) {
            b.overrideAnimTarget = true;
            b.animTarget = icon->transform();
        });
    EXPECT_EQ(button->animatedTransform(), icon->transform());
    Press(kCentre);
    Step(10);
    EXPECT_FLOAT_EQ(icon->transform()->localScale().x, 2.2f);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1);
    // The icon is destroyed while it is held at its pressed scale, so the release finds no
    // transform to animate and must still raise its events.
    Destroy(icon);
    Step();
    Release();
    Step(10);
    EXPECT_EQ(log_, (Log{"down", "up", "click"})) << "a button whose target went still works";
}

TEST_F(ButtonHoldingTest, OnlyThePrimaryButtonPresses) {
    ButtonHolding* button = MakeButton(Feel());
    Input::Feed::MouseMove(kCentre);
    // Index 1 is a secondary mouse button; the press helpers feed index 0.
    Input::Feed::MouseButton(1, true);
    Step();
    Input::Feed::MouseButton(1, false);
    Step();
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(button->isDown());
}

TEST_F(ButtonHoldingTest, AFingersDragInAScrollingListCancelsItsPressAndTheButtonComesBackAtItsEnd) {
    ButtonHolding* button = MakeButton(Feel(), [](ButtonHolding& b) { b.onScrollRect = true; });
    Input::Feed::TouchDown(1, kCentre);
    Step();
    // 40 pixels stay under the limit of 50 and the next move to 80 exceeds it. Both points lie on
    // the button, so the finger has not left it.
    Input::Feed::TouchMove(1, kCentre + Vector2{40, 0});
    Step(2);
    EXPECT_EQ(log_, Log{"down"});
    Input::Feed::TouchMove(1, kCentre + Vector2{80, 0});
    Step(2);
    EXPECT_EQ(log_, (Log{"down", "up"}));
    EXPECT_FALSE(ImageOf(button)->raycastTarget());
    Input::Feed::TouchUp(1, kCentre + Vector2{80, 0});
    Step(2);
    EXPECT_EQ(log_, (Log{"down", "up"}));
    EXPECT_TRUE(ImageOf(button)->raycastTarget());
    // A finger with a new id shows that no state of the cancelled one is left behind.
    Input::Feed::TouchDown(2, kCentre);
    Step();
    Input::Feed::TouchUp(2, kCentre);
    Step();
    EXPECT_EQ(log_, (Log{"down", "up", "down", "up", "click"}));
}

TEST_F(ButtonHoldingTest, ASecondFingerRaisesDownAgainWithoutASecondPress) {
    ButtonHolding* button = MakeButton(Feel([](ButtonAnimations& a) { a.loopAnim = false; }));
    Input::Feed::TouchDown(1, kCentre);
    Step(10);
    // The press has to be finished before the second finger lands, so that an animation played
    // again from rest would show as a smaller scale.
    ASSERT_FLOAT_EQ(ScaleOf(button), 1.1f);
    Input::Feed::TouchDown(2, kCentre + Vector2{50, 0});
    Step();
    EXPECT_EQ(log_, (Log{"down", "down"}));
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.1f) << "the press animation is not played again";
    EXPECT_TRUE(button->isDown());
    // The first finger's release ends the press, with up and click, although the second finger is
    // still down.
    Input::Feed::TouchUp(1, kCentre);
    Step(10);
    EXPECT_EQ(log_, (Log{"down", "down", "up", "click"}));
    EXPECT_FLOAT_EQ(ScaleOf(button), 1);
}

TEST_F(ButtonHoldingTest, TheBlockCountsScaledGameTime) {
    ButtonHolding* button = MakeButton(Feel(), [](ButtonHolding& b) {
        b.blockRaycastingAfterClick = true;
        b.blockingDelay = 1;
    });
    Time::setTimeScale(0.5f);
    Tap(kCentre);
    Step(90);  // 1.5 s of frames, 0.75 s of game time
    EXPECT_TRUE(button->isBlocked());
    // At half speed the 1 s delay takes 120 frames. 90 frames are short of that and 130 are past
    // it, at about 1.08 s of game time.
    Step(40);
    EXPECT_FALSE(button->isBlocked());
    // The time scale belongs to the engine and not to this button, so it is set back to normal.
    Time::setTimeScale(1);
}

TEST_F(ButtonHoldingTest, FieldsSetRightAfterAddingTheButtonToALiveObjectTakeEffectAtItsStart) {
    GameObject* icon = GameObject::Create("Icon", canvas_->transform());
    icon->transform()->setLocalScale({3, 3, 3});
    // Unlike in MakeButton the object is active, so the button is created before its fields are
    // set. It has to look at them again when it starts in the first step.
    GameObject* object = GameObject::Create("Button", canvas_->transform());
    RectTransform* rect = RectTransform::Require(*object);
    rect->setAnchorMin({0.5f, 0.5f});
    rect->setAnchorMax({0.5f, 0.5f});
    rect->setSizeDelta({200, 100});
    object->AddComponent<Image>();
    auto* button = object->AddComponent<ButtonHolding>();
    ASSERT_EQ(button->animatedTransform(), object->transform()) << "taken at creation";
    button->data = Feel([](ButtonAnimations& a) { a.interval = 0.1f; });
    button->overrideAnimTarget = true;
    button->animTarget = icon->transform();
    Step();
    EXPECT_EQ(button->animatedTransform(), icon->transform());
    // The rest scale must be taken again along with the target: 3 is the icon's scale, while the
    // button's own is 1.
    EXPECT_FLOAT_EQ(button->restScale().x, 3);
    EXPECT_TRUE(button->animation().IsActive()) << "the pulse of the feel given late";
    // 0.5 s covers the 0.1 s interval and about 0.4 s of the pulse. That is close to its middle,
    // where the scale would reach about 3 × 1.05 = 3.15.
    Step(30);
    EXPECT_GT(icon->transform()->localScale().x, 3.05f) << "the icon pulses";
    EXPECT_FLOAT_EQ(ScaleOf(button), 1);
}
