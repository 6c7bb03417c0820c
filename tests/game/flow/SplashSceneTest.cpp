/*
 * Runs the splash scene up to the first level of the catalogue it was registered with, and checks
 * the bands that draw the loading mask. Loading the splash brings up the loading manager and a
 * controller, whose progress object is then followed frame by frame until it closes. The mask
 * geometry is tested apart, on an instance of the loading screen prefab, with no load running.
 */
#include "game/scenes/SplashScene.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/flow/LoadingManager.h"
#include "game/flow/SplashScreenController.h"
#include "game/progression/LevelCollection.h"
#include "game/scenes/LoadingScreenLook.h"
#include "tests/game/flow/LoadingTestSupport.h"

using namespace game;
using loading_test::kFrame;

namespace {

class SplashSceneTest : public testing_support::EngineTest {
  protected:
    SplashSceneTest() {
        levels->m_levels = {loading_test::Level("First", "FirstLevel"),
                            loading_test::Level("Second", "Other")};
        // The splash is registered before the level's scene because the first test expects it at
        // index 0.
        SplashScene::Register(engine_.scenes(), levels);
        engine_.scenes().RegisterScene("FirstLevel",
                                       [](engine::Scene&) { engine::GameObject::Create("Ground"); });
    }
    std::string ActiveScene() { return engine_.scenes().GetActiveScene()->name(); }

    // Default member initialisers run before the constructor body, so the catalogue exists by the
    // time it is filled and the log already captures the registrations.
    std::shared_ptr<LevelCollection> levels = std::make_shared<LevelCollection>("MainLevels");
    engine::LogCapture log;
};

TEST_F(SplashSceneTest, IsTheFirstSceneAndShowsTheTitleOnTheSky) {
    EXPECT_EQ(engine_.scenes().SceneNameAt(0), SplashScene::kSceneName);
    engine_.scenes().LoadScene(SplashScene::kSceneName);
    bool titled = false;
    for (auto* text : engine::FindObjectsOfType<engine::Text>())
        titled = titled || text->text() == SplashScene::kTitle;
    EXPECT_TRUE(titled);
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_EQ(engine::Camera::main()->backgroundColor(), engine::Color::FromHex("#9FD8F0"));
    ASSERT_NE(LoadingManager::Instance(), nullptr);
    // The kept scene is where the manager survives the change from splash to level.
    EXPECT_EQ(LoadingManager::Instance()->gameObject()->scene(), engine_.scenes().keptScene());
}

TEST_F(SplashSceneTest, LoadsTheCatalogueFirstLevelBehindTheClosingMask) {
    engine_.scenes().LoadScene(SplashScene::kSceneName);
    Step(1, kFrame);
    auto* controller = engine::FindObjectOfType<SplashScreenController>();
    ASSERT_NE(controller, nullptr);
    // Holding the shared pointer keeps the progress readable after the splash scene and its
    // controller are replaced.
    const std::shared_ptr<LoadingProgress> progress = controller->loadingProgress();
    ASSERT_NE(progress, nullptr);
    auto* screen = engine::FindObjectOfType<DefaultLoadingScreen>();
    ASSERT_NE(screen, nullptr);
    auto* frame = screen->GetComponent<LoadingMaskFrame>();
    ASSERT_NE(frame, nullptr);

    // Closed: the two side bands meet in the middle and cover the whole frame.
    Step(40, kFrame);
    // 40 frames of 1/64 s are 0.625 s; the scale must then be exactly 0, not merely small, or a
    // gap would remain between the bands.
    EXPECT_EQ(screen->mask->localScale().x, 0.0f);
    const float width = frame->area->rect().width;
    EXPECT_FLOAT_EQ(frame->left->rect().width + frame->right->rect().width, width);

    // The limit of 600 frames, 9.375 s of game time, keeps a stuck load from hanging the test; the
    // state check below then fails instead.
    for (int i = 0; i < 600 && !progress->closed(); ++i)
        Step(1, kFrame);
    EXPECT_EQ(progress->CurrentState(), LoadingStates::Finished);
    EXPECT_EQ(ActiveScene(), "FirstLevel");
    EXPECT_EQ(LoadingManager::CurrentLevel(), levels->m_levels[0]);
    EXPECT_FALSE(log.Contains("[ERROR]"));
    EXPECT_FALSE(log.Contains("[WARNING]"));
    // The screen may outlast the closing of the progress by a frame, so its absence is checked one
    // step later.
    Step(1, kFrame);
    EXPECT_EQ(engine::FindObjectOfType<DefaultLoadingScreen>(), nullptr);
}

TEST_F(SplashSceneTest, TheOpenMaskLeavesNoBandAcrossTheFrame) {
    engine::GameObject* made = engine::Instantiate(*LoadingScreenLook::Prefab());
    auto* frame = made->GetComponent<LoadingMaskFrame>();
    // No frame is stepped in this test, so the bands are laid out by calling Refresh by hand after
    // each change.
    frame->Refresh();
    EXPECT_FLOAT_EQ(frame->left->rect().width, 0.0f);
    EXPECT_FLOAT_EQ(frame->right->rect().width, 0.0f);
    EXPECT_FLOAT_EQ(frame->top->rect().height, 0.0f);
    EXPECT_FLOAT_EQ(frame->bottom->rect().height, 0.0f);
    // Half open: the hole's square is the only place the bands leave out.
    frame->mask->transform()->setLocalScale({1, 1, 1});
    frame->Refresh();
    const engine::Rect area = frame->area->rect();
    // Each side band takes half of what the hole leaves: an area 1000 wide around a hole of 400
    // would give 300 on either side. The top band is only as wide as the hole, so it does not
    // overlap the side bands.
    EXPECT_FLOAT_EQ(frame->left->rect().width, area.width / 2 - LoadingScreenLook::kMaskSize / 2);
    EXPECT_FLOAT_EQ(frame->top->rect().height, area.height / 2 - LoadingScreenLook::kMaskSize / 2);
    EXPECT_FLOAT_EQ(frame->top->rect().width, LoadingScreenLook::kMaskSize);
}

}  // namespace
