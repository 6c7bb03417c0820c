#include "game/tutorial/Tutorial3DFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/Hand3DTutorial.h"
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
        engine::Screen::StateWriter::SetSize(1080, 1920);
        engine::GameObject* camera = engine::GameObject::Create("Main Camera");
        camera->setTag("MainCamera");
        camera->transform()->setPosition({0, 0, -10});
        camera->AddComponent<engine::Camera>();
        first = engine::GameObject::Create("First")->transform();
        second = engine::GameObject::Create("Second")->transform();
    }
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
    RunUntil(1.0);
    follower->StartPingPongFollowing(first, second);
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
    Step(1, kFrame);
    follower->StartMovement1To2Following(first, second);
    EXPECT_FLOAT_EQ(X(follower), 0.25f) << "the first step is taken in the frame it starts";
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
            first->setPosition({1, 2, 3});
            Tutorial3DFollower* follower = Follower(power);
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
    const auto expectedHand = [&](Vector3 world) {
        const Vector3 viewport = camera->WorldToViewportPoint(world);
        return engine::Vector2(viewport.x * scaler->referenceResolution().x,
                               viewport.y * scaler->referenceResolution().y);
    };
    overlay.follower->SetStatic(first);
    EXPECT_TRUE(overlay.handPicture->gameObject()->activeSelf());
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
    follower->StartPingPongFollowing(first, nullptr);
    Step(2, kFrame);
    EXPECT_FALSE(follower->isFollowing);
}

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
    engine::Screen::StateWriter::SetSize(1920, 1080);
    game::TutorialOverlay overlay = game::BuildTutorialOverlay();
    const engine::Vector2 size = overlay.hand->canvasScaler->referenceResolution();
    EXPECT_NEAR(size.x, 1920.0f * 1920 / 1080, 0.01f);
    EXPECT_NEAR(size.y, 1920.0f, 0.01f);
}

}  // namespace
