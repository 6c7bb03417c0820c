/*
 * Runs the level helper (load, next, reload) and the splash controller against a booted engine and
 * loading manager. A call only starts a load; the tests then run the engine until it is idle, or
 * until the progress is over, before they look at the active scene and the current level. Levels
 * are compared as shared pointers, so it has to be the same object and not just an equal name.
 */
#include "game/flow/LevelHelper.h"

#include <gtest/gtest.h>

#include "game/flow/SplashScreenController.h"
#include "tests/game/flow/LoadingTestSupport.h"

using namespace game;
using loading_test::Level;
using loading_test::LoadingTest;

namespace {

class LevelHelperTest : public LoadingTest {
  protected:
    LevelHelperTest() {
        // Level names differ from scene names on purpose of the checks below: level A lives in
        // scene "Start" and B in "Other".
        collection.m_levels = {Level("A", "Start"), Level("B", "Other")};
        helper = engine::GameObject::Create("Helper")->AddComponent<LevelHelper>();
        // The loads replace the active scene, and the helper has to outlive them or the raw
        // pointer kept here would dangle.
        engine::DontDestroyOnLoad(helper->gameObject());
    }
    void Settle() { RunUntilIdle(); }

    LevelCollection collection{"TestLevels"};
    LevelHelper* helper;
};

TEST_F(LevelHelperTest, LoadNextLevelFollowsTheCollectionAndWrapsAfterTheLast) {
    Boot();
    EXPECT_TRUE(helper->LoadLevel(collection.m_levels[0]));
    Settle();
    EXPECT_EQ(LoadingManager::CurrentLevel(), collection.m_levels[0]);

    // The current level is index 0 at this point, so the three calls go to 1, wrap to 0 and go to
    // 1 again.
    const std::vector<std::pair<std::shared_ptr<LevelInfo>, std::string>> expected = {
        {collection.m_levels[1], "Other"},
        {collection.m_levels[0], "Start"},
        {collection.m_levels[1], "Other"}};
    for (const auto& [level, scene] : expected) {
        EXPECT_TRUE(helper->LoadNextLevel(collection));
        Settle();
        EXPECT_EQ(LoadingManager::CurrentLevel(), level);
        EXPECT_EQ(ActiveScene(), scene);
    }
}

TEST_F(LevelHelperTest, WithoutACurrentLevelNextAndReloadDoNothing) {
    Boot();
    EXPECT_FALSE(helper->LoadNextLevel(collection));
    EXPECT_FALSE(helper->ReloadLevel());
    // Looked at before any frame runs, because a load that did start would have set this flag
    // within the call.
    EXPECT_FALSE(LoadingManager::Instance()->m_loadingDisabled);
    Settle();
    EXPECT_EQ(ActiveScene(), "Start");
}

TEST_F(LevelHelperTest, ReloadLoadsTheCurrentLevelAgainInAFreshScene) {
    Boot();
    helper->LoadLevel(collection.m_levels[1]);
    Settle();
    // Kept only to compare addresses; the reload replaces this scene, so the pointer must not be
    // followed afterwards.
    const engine::Scene* first = engine_.scenes().GetActiveScene();
    EXPECT_TRUE(helper->ReloadLevel());
    Settle();
    EXPECT_EQ(ActiveScene(), "Other");
    EXPECT_NE(engine_.scenes().GetActiveScene(), first);
    EXPECT_EQ(LoadingManager::CurrentLevel(), collection.m_levels[1]);
}

class SplashTest : public LoadingTest {
  protected:
    void RegisterSplash(std::shared_ptr<const LevelCollection> levels) {
        // The builder runs when the scene is loaded, not here. It holds its own share of the
        // levels, but reads splashScreen through the fixture at that moment.
        engine_.scenes().RegisterScene("Splash", [this, levels](engine::Scene&) {
            auto* controller = engine::GameObject::Create("Splash")->AddComponent<SplashScreenController>();
            controller->m_levelCollection = levels;
            controller->m_splashLoadingScreen = splashScreen;
        });
    }
    std::shared_ptr<const engine::Prefab> splashScreen = loading_test::ScreenPrefab();
};

TEST_F(SplashTest, TheSplashLoadsTheFirstLevelBehindItsOwnScreen) {
    auto levels = std::make_shared<LevelCollection>("MainLevels");
    levels->m_levels = {Level("First", "Other"), Level("Second", "Level")};
    RegisterSplash(levels);
    screen = nullptr;  // no default: the splash's own screen must be the one used
    Boot("Splash");
    auto* controller = engine::FindObjectOfType<SplashScreenController>();
    ASSERT_NE(controller, nullptr);
    // The controller starts the load by itself, so the progress exists once Boot returns. The
    // shared pointer keeps it readable after the splash scene and its controller have been
    // replaced.
    const std::shared_ptr<LoadingProgress> progress = controller->loadingProgress();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<LoadingScreen>().size(), 1u);
    RunLoad(progress);
    EXPECT_EQ(ActiveScene(), "Other");
    EXPECT_EQ(LoadingManager::CurrentLevel(), levels->m_levels[0]);
    // Its own LoadingStarted step counts: six and one.
    EXPECT_EQ(progress->loadingSteps(), 7);
    EXPECT_EQ(progress->Progress(), 1.0f);
    EXPECT_FALSE(log.Contains("[ERROR]"));
}

TEST_F(SplashTest, AnEmptyCollectionStartsNothing) {
    RegisterSplash(std::make_shared<LevelCollection>("Nothing"));
    Boot("Splash");
    // Ten frames give a delayed start the chance to show itself.
    Step(10);
    EXPECT_EQ(ActiveScene(), "Splash");
    EXPECT_FALSE(LoadingManager::Instance()->m_loadingDisabled);
}

}  // namespace
