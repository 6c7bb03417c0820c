// The message above the avatar: invisible until shown, a punch, a rise and a late fade, and a new
// message replacing one still in flight.
#include "game/feedback/PlayerTextFeedback.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"

using engine::Vector3;
using game::PlayerTextFeedback;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kFrameSlack = 0.02f;

int FramesFor(float seconds) {
    return static_cast<int>(seconds / kDt + 0.5f);
}

// An avatar away from the origin with the message under it, wired as the level scene wires it.
class PlayerTextFeedbackTest : public testing_support::EngineTest {
  protected:
    PlayerTextFeedbackTest() {
        engine::Engine::BuildScope scene;
        avatar = engine::GameObject::Create("Player");
        avatar->transform()->setPosition(Vector3(4, 0, -3));
        engine::GameObject* message = engine::GameObject::Create("PlayerMessage", avatar->transform());
        message->transform()->setLocalPosition(PlayerTextFeedback::kRestPosition);
        group = message->AddComponent<engine::CanvasGroup>();
        label = engine::GameObject::Create("Label", message->transform())->AddComponent<engine::Text>();
        feedback = message->AddComponent<PlayerTextFeedback>();
        feedback->stringText = label;
        feedback->canvasGroup = group;
    }

    engine::Transform& Message() { return *feedback->transform(); }

    // Steps `seconds` and gives the largest x scale seen on the way.
    float StepTrackingPeakScale(float seconds) {
        float peak = 0;
        for (int i = 0; i < FramesFor(seconds); ++i) {
            Step();
            peak = std::max(peak, Message().localScale().x);
        }
        return peak;
    }

    static float RiseAt(float seconds) {
        const float u = std::min(seconds / PlayerTextFeedback::kRiseSeconds, 1.0f);
        return PlayerTextFeedback::kRestPosition.y +
               PlayerTextFeedback::kRiseHeight * engine::Evaluate(engine::Ease::InExpo, u);
    }

    engine::GameObject* avatar = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Text* label = nullptr;
    PlayerTextFeedback* feedback = nullptr;
};

TEST_F(PlayerTextFeedbackTest, IsInvisibleUntilAMessageIsShown) {
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    Step(30);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(PlayerTextFeedback::Instance(), feedback);
}

TEST_F(PlayerTextFeedbackTest, AMessagePunchesRisesAndFadesLate) {
    feedback->ToggleText("LEVEL UP !");
    EXPECT_EQ(label->text(), "LEVEL UP !");
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);

    // The punch peaks near 1 + 1.4 and is over after 0.25 s, back at scale 1.
    const float peak = StepTrackingPeakScale(PlayerTextFeedback::kPunchSeconds + kFrameSlack);
    EXPECT_GT(peak, 1.0f + PlayerTextFeedback::kPunchScale * 0.9f);
    EXPECT_LE(peak, 1.0f + PlayerTextFeedback::kPunchScale + 1e-3f);
    EXPECT_NEAR(Message().localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Message().localScale().y, 1.0f, 1e-4f);

    // Opaque until the fade's delay; meanwhile the rise follows its in-expo curve.
    const float beforeFade = PlayerTextFeedback::kFadeDelaySeconds - kFrameSlack;
    Step(FramesFor(beforeFade) - FramesFor(PlayerTextFeedback::kPunchSeconds + kFrameSlack));
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_NEAR(Message().localPosition().y, RiseAt(FramesFor(beforeFade) * kDt), 0.02f);

    // The rise ends 2 above the rest position, over the avatar, never sideways.
    const float afterRise = PlayerTextFeedback::kRiseSeconds + kFrameSlack;
    Step(FramesFor(afterRise) - FramesFor(beforeFade));
    EXPECT_NEAR(Message().localPosition().y, 8.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Message().localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(Message().localPosition().z, 0.0f);
    EXPECT_GT(group->alpha(), 0.0f);

    const float gone = PlayerTextFeedback::kFadeDelaySeconds + PlayerTextFeedback::kFadeSeconds + kFrameSlack;
    Step(FramesFor(gone) - FramesFor(afterRise));
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(engine::Tweens::IsTweening(&Message()));
    EXPECT_FALSE(engine::Tweens::IsTweening(group));
}

// The second message comes this long after the first: before the first's fade, right at it, and
// half way through it.
class PlayerTextReplaced : public PlayerTextFeedbackTest, public ::testing::WithParamInterface<float> {};

TEST_P(PlayerTextReplaced, ASecondMessageReplacesTheFirstAndRestartsEverything) {
    const float gap = GetParam();
    feedback->ToggleText("FIRST");
    Step(FramesFor(gap));
    ASSERT_GT(Message().localPosition().y, PlayerTextFeedback::kRestPosition.y);

    feedback->ToggleText("SECOND");
    EXPECT_EQ(label->text(), "SECOND");
    EXPECT_EQ(Message().localPosition(), PlayerTextFeedback::kRestPosition);
    EXPECT_EQ(Message().localScale(), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    // Only the new punch and rise move the message: the first one's are stopped, not left to
    // fight them.
    EXPECT_EQ(engine::Tweens::TweensOf(&Message()), 2);
    EXPECT_EQ(engine::Tweens::TweensOf(group), 1);

    // A punch of its own, from scale 1.
    const float punched = PlayerTextFeedback::kPunchSeconds + kFrameSlack;
    EXPECT_GT(StepTrackingPeakScale(punched), 1.0f + PlayerTextFeedback::kPunchScale * 0.9f);

    // The first message's rise and fade are gone: the second rises on its own curve and stays
    // opaque until its own fade's delay, past the moment the first one would have faded out.
    const float beforeFade = PlayerTextFeedback::kFadeDelaySeconds - kFrameSlack;
    Step(FramesFor(beforeFade) - FramesFor(punched));
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_NEAR(Message().localPosition().y, RiseAt(FramesFor(beforeFade) * kDt), 0.02f);

    const float gone = PlayerTextFeedback::kFadeDelaySeconds + PlayerTextFeedback::kFadeSeconds + kFrameSlack;
    Step(FramesFor(gone) - FramesFor(beforeFade));
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_NEAR(Message().localPosition().y, 8.0f, 1e-4f);
    EXPECT_NEAR(Message().localScale().x, 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Gaps, PlayerTextReplaced, ::testing::Values(0.3f, 0.7f, 0.85f));

TEST_F(PlayerTextFeedbackTest, FindsItsOwnGroupAndLabelWhenTheSceneGaveNone) {
    engine::GameObject* other = nullptr;
    PlayerTextFeedback* bare = nullptr;
    engine::CanvasGroup* ownGroup = nullptr;
    engine::Text* ownLabel = nullptr;
    {
        engine::Engine::BuildScope scene;
        other = engine::GameObject::Create("Message", avatar->transform());
        ownGroup = other->AddComponent<engine::CanvasGroup>();
        ownLabel = engine::GameObject::Create("Label", other->transform())->AddComponent<engine::Text>();
        bare = other->AddComponent<PlayerTextFeedback>();
    }
    EXPECT_FLOAT_EQ(ownGroup->alpha(), 0.0f);
    bare->ToggleText("HI");
    EXPECT_EQ(ownLabel->text(), "HI");
    EXPECT_FLOAT_EQ(ownGroup->alpha(), 1.0f);
}

}  // namespace
