// The level's floating texts as the scene builds them: the message under the avatar and the pool
// of "+N" texts playing the shipped clip.
#include "game/assets/AnimationClipReader.h"
#include "game/scenes/PlayerMessage.h"

#include <gtest/gtest.h>

#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/feedback/PlayerTextFeedback.h"
#include "game/feedback/TextFeedback.h"
#include "game/feedback/TextFeedbackPool.h"
#include "game/progression/LifeXPController.h"
#include "tests/support/EngineTest.h"

using engine::Vector3;
using namespace game;

namespace {

// Length of one default step, used to turn seconds into frames. The casts cut fractions off, so
// the waits carry some slack.
constexpr float kDt = 1.0f / 60.0f;

class PlayerMessageTest : public testing_support::EngineTest {
  protected:
    engine::GameObject* MakeAvatar() {
        engine::GameObject* avatar = engine::GameObject::Create("Player");
        // Away from the origin, so a message placed in world instead of local coordinates would
        // fail the rest position check.
        avatar->transform()->setPosition(Vector3(3, 0, 2));
        return avatar;
    }
};

// The message is a child of the avatar and is hidden by its opacity.
TEST_F(PlayerMessageTest, TheMessageWaitsInvisibleAboveTheAvatarAndShowsALevelUp) {
    engine::GameObject* avatar = MakeAvatar();
    PlayerTextFeedback* message = PlayerMessage::Build(avatar->transform());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->transform()->parent(), avatar->transform());
    EXPECT_EQ(message->transform()->localPosition(), PlayerTextFeedback::kRestPosition);
    ASSERT_NE(message->canvasGroup.get(), nullptr);
    EXPECT_FLOAT_EQ(message->canvasGroup->alpha(), 0.0f);

    // Drawn in the world, turned to the camera, in big bold white.
    auto* canvas = message->GetComponentInChildren<engine::Canvas>(true);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode(), engine::Canvas::RenderMode::WorldSpace);
    EXPECT_TRUE(canvas->facesCamera());
    engine::Text* text = message->stringText.get();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->color(), engine::Color::White());
    EXPECT_EQ(text->fontStyle(), engine::FontStyle::Bold);
    EXPECT_GE(text->fontSize(), 100.0f);

    // The level number's announcement lands on it.
    auto* level = engine::GameObject::Create("LevelBadge")->AddComponent<LifeXPController>();
    // The step from level 1 to 2 is what gets announced. The controller is never handed the
    // message, so this also checks that the two find each other.
    level->UpdateLevelText(1);
    level->UpdateLevelText(2);
    EXPECT_EQ(text->text(), LifeXPController::kLevelUpText);
    EXPECT_FLOAT_EQ(message->canvasGroup->alpha(), 1.0f);
    // About 66 frames: the text is at full opacity right after the call and must be gone 1.1
    // seconds later.
    Step(static_cast<int>(1.1f / kDt));
    EXPECT_FLOAT_EQ(message->canvasGroup->alpha(), 0.0f);
}

// Follows one text through its round: taken from the pool, played once, then handed back.
TEST_F(PlayerMessageTest, ThePoolHoldsIdleTextsThatPlayTheShippedClipAndComeBack) {
    TextFeedbackPool* pool =
        PlayerMessage::BuildPool(AnimationClipReader::Load(PlayerMessage::kTextClipFile), 50);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->idleCount(), 50);
    EXPECT_EQ(TextFeedbackPool::Instance(), pool);

    engine::GameObject* avatar = MakeAvatar();
    TextFeedback* text = pool->SpawnTextFeedback(Vector3(3, 2, 2), "+25", avatar->transform());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->moneyText.get(), nullptr);
    EXPECT_EQ(text->moneyText->text(), "+25");
    EXPECT_TRUE(text->moneyText->supportRichText());
    ASSERT_NE(text->myAnimation.get(), nullptr);
    EXPECT_TRUE(text->myAnimation->isPlaying());
    // The length comes from the loaded clip, so the wait below adapts if the clip changes. The
    // lower bound catches an empty clip, which would end at once and make the test pass for
    // nothing.
    const float length = text->myAnimation->Length(text->myAnimation->currentClip());
    EXPECT_GT(length, 0.3f);

    // The extra 0.05 seconds are three frames of slack: a clip of one second is given about 63
    // frames.
    Step(static_cast<int>((length + 0.05f) / kDt));
    EXPECT_FALSE(text->isShowing());
    // Back under the pool, the text no longer depends on the avatar it was spawned for, and the
    // idle count is whole again.
    EXPECT_EQ(text->transform()->parent(), pool->transform());
    EXPECT_EQ(pool->idleCount(), 50);
}

}  // namespace
