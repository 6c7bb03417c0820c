/*
 * Checks the things that point the player somewhere: a follower moving between 3D targets, the
 * hand picture laid over it on the canvas, an arrow, and a cursor that trails the mouse. The
 * follower tests place two transforms, start a movement and read the position at chosen times. The
 * overlay tests carry that position on through the camera's viewport into canvas units. Clocks
 * matter here: ping-pong depends on the scaled game clock, while the one-way movement goes on when
 * the time scale is 0. Screen size and time scale are shared by the whole program, so the fixture
 * puts them back.
 */
#include "game/tutorial/Tutorial3DFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/ArrowTutorial.h"
#include "game/tutorial/Hand3DTutorial.h"
#include "game/tutorial/HandCreativeCanvas.h"
#include "game/tutorial/HandUI.h"
#include "game/tutorial/TutorialOverlay.h"
#include "tests/support/EngineTest.h"

using engine::Vector3;
using game::Tutorial3DFollower;

namespace {

constexpr float kFrame = 0.125f;

// Two targets on the x axis `distance` apart and the follower, under a main camera looking down
// the z axis; the screen is 1080 x 1920.
class PointerTest : public testing_support::EngineTest {
  protected:
    PointerTest() {
        // Set before any test builds its overlay, because the hand fits its canvas to the screen
        // at creation.
        engine::Screen::StateWriter::SetSize(1080, 1920);
        engine::GameObject* camera = engine::GameObject::Create("Main Camera");
        camera->setTag("MainCamera");
        camera->transform()->setPosition({0, 0, -10});
        camera->AddComponent<engine::Camera>();
        first = engine::GameObject::Create("First")->transform();
        second = engine::GameObject::Create("Second")->transform();
    }
    // Some tests resize the screen, and the one-way test ends with the time scale still at 0.
    // Restoring both here keeps those values from reaching the next test, even after a failed
    // assertion.
    ~PointerTest() override {
        engine::Screen::StateWriter::Reset();
        engine::Time::setTimeScale(1);
    }

    void Place(float distance) {
        first->setPosition({0, 0, 0});
        second->setPosition({distance, 0, 0});
    }
    Tutorial3DFollower* Follower(float power) {
        Tutorial3DFollower* follower =
            engine::GameObject::Create("Follower")->AddComponent<Tutorial3DFollower>();
        follower->power = power;
        return follower;
    }
    // Runs frames until the game clock reads `seconds` (scaled, frames of 1/8 s).
    void RunUntil(double seconds) {
        // Needs a running game clock: with a time scale of 0 the loop would not end. The small
        // margin stops rounding from adding a frame when the clock has already reached the
        // requested time.
        while (engine::Time::time() + 1e-9 < seconds)
            Step(1, kFrame);
    }
    static float X(Tutorial3DFollower* follower) { return follower->transform()->position().x; }

    engine::Transform* first = nullptr;
    engine::Transform* second = nullptr;
};

TEST_F(PointerTest, PingPongSweepsFourUnitsInTwoSecondsOfGameTimeWithPowerEight) {
    Place(4);
    Tutorial3DFollower* follower = Follower(8);
    // Starting at 1 s instead of 0 separates clock from start time: the first expected position is
    // 2, not 0. That row runs no frame, so it also shows that the start call places the follower
    // itself.
    RunUntil(1.0);
    follower->StartPingPongFollowing(first, second);
    // With this power and distance, x is twice the clock, folded back at 4. At 2.5 s that is 5,
    // one past the end, so 3; at 6 s it is 12, one full round trip of 8 plus 4, so the far end
    // again.
    const struct {
        double time;
        float x;
    } cases[] = {{1.0, 2}, {2.0, 4}, {2.5, 3}, {3.0, 2}, {4.0, 0}, {4.5, 1}, {6.0, 4}};
    for (const auto& c : cases) {
        RunUntil(c.time);
        EXPECT_NEAR(X(follower), c.x, 1e-4) << "at " << c.time << " s";
    }
}

TEST_F(PointerTest, PingPongPhaseFollowsTheClockNotTheStart) {
    Place(4);
    Tutorial3DFollower* early = Follower(8);
    early->StartPingPongFollowing(first, second);
    // The second follower starts 1.375 s after the first. If the phase counted from the start
    // call, the two would stay apart; at 1.5 s, for example, both must be at 3.
    RunUntil(1.375);
    Tutorial3DFollower* late = Follower(8);
    late->StartPingPongFollowing(first, second);
    for (double t : {1.5, 2.25, 3.0, 5.125}) {
        RunUntil(t);
        EXPECT_FLOAT_EQ(X(late), X(early)) << "at " << t << " s";
    }
}

TEST_F(PointerTest, OneWayCrossesInOneSecondOfRealTimeWhileTheGameIsFrozenThenJumpsBack) {
    Place(2);
    Tutorial3DFollower* follower = Follower(2);
    engine::Time::setTimeScale(0);
    // One frame runs after the freeze so that the start call has a real frame length to use for
    // its first step, although the scaled one is 0.
    Step(1, kFrame);
    follower->StartMovement1To2Following(first, second);
    EXPECT_FLOAT_EQ(X(follower), 0.25f) << "the first step is taken in the frame it starts";
    // Each frame covers an eighth of the 2 units, or 0.25. The first step and these three make 1,
    // and four more reach 2. The next frame is spent on the jump to 0, so two further frames give
    // 0.5.
    Step(3, kFrame);
    EXPECT_FLOAT_EQ(X(follower), 1.0f);
    Step(4, kFrame);
    EXPECT_FLOAT_EQ(X(follower), 2.0f);
    Step(1, kFrame);
    EXPECT_FLOAT_EQ(X(follower), 0.0f) << "past the end it jumps back with no carry-over";
    Step(2, kFrame);
    EXPECT_FLOAT_EQ(X(follower), 0.5f);
}

TEST_F(PointerTest, APowerThatCannotDivideHoldsThePointOnTheFirstTarget) {
    const float powers[] = {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (float power : powers) {
        for (float distance : {0.0f, 3.0f}) {
            SCOPED_TRACE(testing::Message() << "power " << power << ", distance " << distance);
            Place(distance);
            // The first target is moved off the origin so that a follower which never moved, or
            // fell back to zero, fails the comparison.
            first->setPosition({1, 2, 3});
            Tutorial3DFollower* follower = Follower(power);
            // The same follower goes from ping-pong to the one-way movement without being ended in
            // between, so the second start also has to take over from the first.
            for (int behaviour = 0; behaviour < 2; ++behaviour) {
                if (behaviour == 0) follower->StartPingPongFollowing(first, second);
                if (behaviour == 1) follower->StartMovement1To2Following(first, second);
                Step(3, kFrame);
                const Vector3 at = follower->transform()->position();
                EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
                EXPECT_EQ(at, Vector3(1, 2, 3));
            }
            engine::Destroy(follower->gameObject());
            Step(1, kFrame);
        }
    }
}

TEST_F(PointerTest, TheHandStaysOverAMovingTargetAndWhereItWasAfterTheEnd) {
    game::TutorialOverlay overlay = game::BuildTutorialOverlay();
    Step(1, kFrame);
    engine::Camera* camera = engine::Camera::main();
    engine::CanvasScaler* scaler = overlay.hand->canvasScaler.get();
    ASSERT_NE(scaler, nullptr);
    // Viewport coordinates run from 0 to 1 across the screen, so multiplying by the reference
    // resolution gives canvas units. A target on the camera's axis has the viewport point (0.5,
    // 0.5), which is (540, 960) on a 1080 x 1920 reference.
    const auto expectedHand = [&](Vector3 world) {
        const Vector3 viewport = camera->WorldToViewportPoint(world);
        return engine::Vector2(viewport.x * scaler->referenceResolution().x,
                               viewport.y * scaler->referenceResolution().y);
    };
    overlay.follower->SetStatic(first);
    EXPECT_TRUE(overlay.handPicture->gameObject()->activeSelf());
    // Target and camera both move before the step, and the expected point is worked out from the
    // same positions after it. A hand placed from last frame's target or camera would be off by
    // more than the tolerance.
    for (int frame = 0; frame < 4; ++frame) {
        first->setPosition({0.5f * frame, -0.25f * frame, 0});
        camera->transform()->setPosition({-0.2f * frame, 0, -10});
        Step(1, kFrame);
        EXPECT_EQ(overlay.follower->transform()->position(), first->position());
        const engine::Vector2 hand = overlay.handPicture->anchoredPosition();
        const engine::Vector2 expected = expectedHand(first->position());
        EXPECT_NEAR(hand.x, expected.x, 1e-3);
        EXPECT_NEAR(hand.y, expected.y, 1e-3);
    }
    const engine::Vector2 last = overlay.handPicture->anchoredPosition();
    // Ending freezes the pair in place and does not hide or reset it: the hand must equal its last
    // position exactly, although the target has moved on.
    overlay.follower->EndFollowing();
    first->setPosition({3, 3, 0});
    Step(3, kFrame);
    EXPECT_FALSE(overlay.follower->isFollowing);
    EXPECT_EQ(overlay.handPicture->anchoredPosition(), last);
    EXPECT_NE(overlay.follower->transform()->position(), first->position());
}

TEST_F(PointerTest, SetStaticWithNoTargetLeavesTheFollowerIdle) {
    Tutorial3DFollower* follower = Follower(1);
    follower->SetStatic(nullptr);
    // A missing second target is treated like a missing first one: the call starts nothing.
    follower->StartPingPongFollowing(first, nullptr);
    Step(2, kFrame);
    EXPECT_FALSE(follower->isFollowing);
}

// Match 1 keeps the reference height and derives the width: 1920 x 1920 / 1080 is about 3413.3.
// Match 0 keeps the width and derives the height: 1080 x 1080 / 1920 is 607.5. A match in between
// returns the reference as it is. So does a screen side of zero or less, whichever side is
// matched, which keeps the result finite and free of zero sizes.
TEST_F(PointerTest, TheReferenceSizeTakesTheScreensAspectOnlyWhenMatchingOneSideExactly) {
    const struct {
        int width, height;
        float match;
        engine::Vector2 expected;
    } cases[] = {
        {1080, 1920, 1, {1080, 1920}},
        {1920, 1080, 1, {1920.0f * 1920 / 1080, 1920}},
        {1920, 1080, 0, {1080, 1080.0f * 1080 / 1920}},
        {1920, 1080, 0.5f, {1080, 1920}},
        {1920, 0, 1, {1080, 1920}},
        {1920, 0, 0, {1080, 1920}},
        {0, 1080, 0, {1080, 1920}},
        {0, 0, 1, {1080, 1920}},
        {-5, 1080, 1, {1080, 1920}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", match " << c.match);
        const engine::Vector2 size =
            game::Hand3DTutorial::ReferenceSizeFor({1080, 1920}, c.match, c.width, c.height);
        EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.y));
        EXPECT_NEAR(size.x, c.expected.x, 0.01f);
        EXPECT_NEAR(size.y, c.expected.y, 0.01f);
    }
}

TEST_F(PointerTest, TheHandAdaptsItsCanvasToTheScreenAtCreation) {
    // The size has to change before the overlay is built. No frame runs afterwards, so the scaler
    // must already hold the adapted size when the build returns.
    engine::Screen::StateWriter::SetSize(1920, 1080);
    game::TutorialOverlay overlay = game::BuildTutorialOverlay();
    const engine::Vector2 size = overlay.hand->canvasScaler->referenceResolution();
    EXPECT_NEAR(size.x, 1920.0f * 1920 / 1080, 0.01f);
    EXPECT_NEAR(size.y, 1920.0f, 0.01f);
}

TEST_F(PointerTest, TheArrowPopsInAndOutAndSlidesAtItsOwnHeight) {
    engine::GameObject* picture = nullptr;
    game::ArrowTutorial* arrow = nullptr;
    {
        engine::Engine::BuildScope build;
        engine::GameObject* root = engine::GameObject::Create("Arrow");
        root->transform()->setPosition({0, 2, 0});
        picture = engine::GameObject::Create("Picture", root->transform());
        arrow = root->AddComponent<game::ArrowTutorial>();
        arrow->pivotGO = picture;
    }
    EXPECT_FALSE(picture->activeSelf()) << "hidden at creation";

    arrow->Display(true);
    EXPECT_TRUE(picture->activeSelf());
    EXPECT_EQ(picture->transform()->localScale(), Vector3(0, 0, 0));
    // The pop takes four frames, or 0.5 s. It is sampled halfway, where only the direction is
    // checked, and at the end, where the scale must be exactly 1.
    Step(2, kFrame);
    EXPECT_GT(picture->transform()->localScale().x, 0.0f);
    Step(2, kFrame);
    EXPECT_EQ(picture->transform()->localScale(), Vector3(1, 1, 1));

    arrow->Hide(true);
    Step(2, kFrame);
    EXPECT_TRUE(picture->activeSelf()) << "still shrinking";
    Step(2, kFrame);
    EXPECT_FALSE(picture->activeSelf());
    // The animated hide has just shrunk the picture, so showing it without animation has to
    // restore the full scale as well as switch it on.
    arrow->Display(false);
    EXPECT_TRUE(picture->activeSelf());
    EXPECT_EQ(picture->transform()->localScale(), Vector3(1, 1, 1));

    // The y of the argument is dropped in favour of the arrow's own 2, in the direct move and in
    // the slide alike. The slide also ends exactly on its target after four frames.
    arrow->SetPosition({5, -7, 3}, false);
    EXPECT_EQ(arrow->transform()->position(), Vector3(5, 2, 3));
    arrow->SetPosition({1, 9, -1}, true);
    Step(2, kFrame);
    const Vector3 between = arrow->transform()->position();
    EXPECT_GT(between.x, 1.0f);
    EXPECT_LT(between.x, 5.0f);
    Step(2, kFrame);
    EXPECT_EQ(arrow->transform()->position(), Vector3(1, 2, -1));
}

TEST_F(PointerTest, TheHandCursorTrailsThePointerAndClosesWhileTheButtonIsDown) {
    engine::GameObject *opened = nullptr, *closed = nullptr;
    game::HandUI* cursor = nullptr;
    {
        engine::Engine::BuildScope build;
        engine::GameObject* root = engine::GameObject::Create("Cursor");
        opened = engine::GameObject::Create("Opened", root->transform());
        closed = engine::GameObject::Create("Closed", root->transform());
        cursor = root->AddComponent<game::HandUI>();
        cursor->openedHand = opened;
        cursor->closedHand = closed;
        cursor->m_offset = Vector3(10, -20, 0);
    }
    EXPECT_TRUE(opened->activeSelf());
    EXPECT_FALSE(closed->activeSelf());
    // The target is the pointer plus the offset: 90 + 10 = 100 and 220 - 20 = 200. The cursor
    // starts at the origin, so y stays twice x all the way.
    engine::Input::Feed::MouseMove({90, 220});
    // 1/16 s frames close half the gap each: the target is (100, 200).
    const float xs[] = {50, 75, 87.5f};
    for (float x : xs) {
        Step(1, 1.0f / 16.0f);
        EXPECT_FLOAT_EQ(cursor->transform()->position().x, x);
        EXPECT_FLOAT_EQ(cursor->transform()->position().y, 2 * x);
    }
    // This frame is sixteen times as long as one that closes half the gap, so the step must be
    // capped at the whole remaining distance.
    Step(1, 1.0f);  // a long frame never overshoots
    EXPECT_EQ(cursor->transform()->position(), Vector3(100, 200, 0));

    engine::Input::Feed::MouseButton(0, true);
    Step(1, kFrame);
    EXPECT_TRUE(cursor->isClosed());
    EXPECT_TRUE(closed->activeSelf());
    EXPECT_FALSE(opened->activeSelf());
    // Two more frames with no new input show that the closed hand follows the held state, not just
    // the moment of the press.
    Step(2, kFrame);
    EXPECT_TRUE(cursor->isClosed()) << "closed while held";
    engine::Input::Feed::MouseButton(0, false);
    Step(1, kFrame);
    EXPECT_FALSE(cursor->isClosed());
    EXPECT_TRUE(opened->activeSelf());
}

TEST_F(PointerTest, TheCursorCanvasKeyFadesInAndBackOutFromWhereTheFirstFadeGot) {
    engine::CanvasGroup* group = nullptr;
    {
        engine::Engine::BuildScope build;
        engine::GameObject* root = engine::GameObject::Create("CursorCanvas");
        group = root->AddComponent<engine::CanvasGroup>();
        root->AddComponent<game::HandCreativeCanvas>();
    }
    EXPECT_EQ(group->alpha(), 0.0f);
    // Both key events are fed before a single frame runs. A press and release within one frame
    // must still count as one toggle.
    const auto press = [] {
        engine::Input::Feed::Key(engine::KeyCode::Space, true);
        engine::Input::Feed::Key(engine::KeyCode::Space, false);
    };
    press();
    Step(1, 0.05f);
    Step(1, 0.05f);
    const float reached = group->alpha();
    EXPECT_GT(reached, 0.0f);
    EXPECT_LT(reached, 1.0f);
    press();
    Step(1, 0.05f);
    // Equality is accepted because the first frame after the press need not have lowered the
    // opacity yet. What matters is that it neither rises nor drops straight to 0.
    EXPECT_LE(group->alpha(), reached);
    EXPECT_GT(group->alpha(), 0.0f) << "the fade out starts from where the fade in was";
    Step(5, 0.05f);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(game::HandCreativeCanvas::Instance()->isShow);
}

}  // namespace
