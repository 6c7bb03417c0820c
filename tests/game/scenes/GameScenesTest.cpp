// The game's scenes as a run goes through them: the splash loads the first mine behind the loading
// screen, the objects of the run are there whichever scene it starts at and are never doubled, and
// each mine scene enters play through the game's state machine in its own environment.
#include "game/scenes/GameScenes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/DataTables.h"
#include "game/flow/LoadingManager.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/StateMachineManager.h"
#include "game/flow/StateMachineRunner.h"
#include "game/flow/StateTransitionManager.h"
#include "game/persistence/SaveManager.h"
#include "game/scenes/EnvironmentManager.h"
#include "game/services/AdrovaHost.h"
#include "game/services/EventHandler.h"
#include "game/services/HapticHandler.h"
#include "game/services/StudioAnalytics.h"
#include "game/ui/EndGameWindow.h"
#include "game/ui/GameUI.h"
#include "game/ui/GameWindowDirectory.h"
#include "game/ui/WindowDirectory.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MenuTap.h"

namespace {

class GameScenesTest : public testing_support::EngineTest {
  protected:
    GameScenesTest() {
        game::ResetDataTablesForTests();
        auto content = std::make_shared<game::LevelContent>();
        const auto error = game::LevelContent::Load(*content);
        EXPECT_FALSE(error.has_value()) << error->ToString();
        game::GameScenes::Register(engine_.scenes(), content);
    }
    ~GameScenesTest() override { game::ResetDataTablesForTests(); }

    std::string ActiveScene() {
        const engine::Scene* active = engine_.scenes().GetActiveScene();
        return active != nullptr ? active->name() : "";
    }
    std::string CurrentState() const {
        const auto* machine = engine::FindObjectOfType<game::StateMachineManager>();
        if (machine == nullptr || machine->runner() == nullptr || !machine->runner()->CurrentState())
            return "";
        return machine->runner()->CurrentState()->Name();
    }
    // One of each of the run's objects, as many as there are.
    static std::vector<size_t> RunObjectCounts() {
        return {engine::FindObjectsOfType<PGSDK::SaveManager>().size(),
                engine::FindObjectsOfType<game::AdrovaHost>().size(),
                engine::FindObjectsOfType<game::EventHandler>().size(),
                engine::FindObjectsOfType<game::HapticHandler>().size(),
                engine::FindObjectsOfType<TG::Studio::Analytics::StudioAnalytics>().size(),
                engine::FindObjectsOfType<game::LoadingManager>().size()};
    }
    static bool Shown(const char* node) {
        engine::GameObject* object = game::GameUI::Instance()->GetNode(node);
        return object != nullptr && object->activeInHierarchy();
    }
    static inline const std::vector<size_t> kOneOfEach = {1, 1, 1, 1, 1, 1};
};

TEST_F(GameScenesTest, TheSplashComesFirstAndLoadsTheFirstMineBehindTheLoadingScreen) {
    EXPECT_EQ(engine_.scenes().SceneNameAt(0), game::GameScenes::kFirstScene);
    EXPECT_EQ(engine_.scenes().SceneNameAt(1), game::GameScenes::kMineScenes[0]);
    engine_.scenes().LoadScene(game::GameScenes::kFirstScene);
    Step();
    EXPECT_EQ(ActiveScene(), "Splash");
    EXPECT_EQ(RunObjectCounts(), kOneOfEach);

    bool coveredWhileLoading = false;
    for (int frame = 0; frame < 600 && ActiveScene() != "Mine_GrassCliff"; ++frame) {
        Step();
        coveredWhileLoading |= engine::FindObjectOfType<game::LoadingScreen>() != nullptr;
    }
    ASSERT_EQ(ActiveScene(), "Mine_GrassCliff");
    EXPECT_TRUE(coveredWhileLoading);
    // The screen lifts and goes; the run's objects came along, not doubled.
    for (int frame = 0; frame < 600 && engine::FindObjectOfType<game::LoadingScreen>() != nullptr; ++frame)
        Step();
    EXPECT_EQ(engine::FindObjectOfType<game::LoadingScreen>(), nullptr);
    EXPECT_EQ(RunObjectCounts(), kOneOfEach);
    // The mine waits in its menu; a tap on it starts play.
    EXPECT_EQ(CurrentState(), "Menu");
    EXPECT_TRUE(Shown("Menu"));
    EXPECT_FALSE(Shown("GameplayLayer"));
    ASSERT_TRUE(testing_support::TapMenu());
    Step(2);
    EXPECT_EQ(CurrentState(), "InGame");
    EXPECT_FALSE(Shown("Menu"));
    EXPECT_TRUE(Shown("GameplayLayer"));
}

TEST_F(GameScenesTest, EachMineSceneStartsInItsMenuInItsEnvironmentWithTheRunsObjects) {
    const game::EnvironmentManager::environment expected[] = {
        game::EnvironmentManager::environment::GRASSCLIFF, game::EnvironmentManager::environment::DESERT,
        game::EnvironmentManager::environment::ICE};
    for (size_t i = 0; i < std::size(game::GameScenes::kMineScenes); ++i) {
        const std::string name(game::GameScenes::kMineScenes[i]);
        engine_.scenes().LoadScene(name);
        // From the scene's first frame: Menu is entered, and the gameplay's layer is hidden.
        Step();
        EXPECT_EQ(ActiveScene(), name);
        EXPECT_EQ(RunObjectCounts(), kOneOfEach) << name;
        EXPECT_EQ(CurrentState(), "Menu") << name;
        EXPECT_TRUE(Shown("Menu")) << name;
        EXPECT_FALSE(Shown("GameplayLayer")) << name;
        const auto* environment = engine::FindObjectOfType<game::EnvironmentManager>();
        ASSERT_NE(environment, nullptr) << name;
        EXPECT_EQ(environment->currentEnvironment, expected[i]) << name;
    }
}

// The mining game has no way to lose, but its flow has the lose state: entered, it shows the lose
// window over the mine, and the window's button plays the same mine again from its menu.
TEST_F(GameScenesTest, TheFailStateShowsTheLoseWindowWhoseButtonReplaysTheMine) {
    engine_.scenes().LoadScene(game::GameScenes::kFirstScene);
    auto runUntil = [&](const std::function<bool()>& done) {
        for (int frame = 0; frame < 900 && !done(); ++frame)
            Step();
        return done();
    };
    const auto uncovered = [] { return engine::FindObjectOfType<game::LoadingScreen>() == nullptr; };
    ASSERT_TRUE(runUntil([&] { return ActiveScene() == "Mine_GrassCliff" && uncovered(); }));
    ASSERT_TRUE(testing_support::TapMenu());
    Step(2);
    ASSERT_EQ(CurrentState(), "InGame");
    const engine::WeakRef<game::StateMachineManager> firstScenes =
        engine::FindObjectOfType<game::StateMachineManager>();

    ASSERT_TRUE(
        game::StateTransitionManager::Instance()->SetState(game::StateTransitionManager::States::Fail));
    Step(30);
    EXPECT_EQ(CurrentState(), "Fail");
    game::Window* lose = game::WindowDirectory::FindWindowById(game::GameWindowDirectory::LOSE_WINDOW_ID);
    ASSERT_NE(lose, nullptr);
    EXPECT_TRUE(lose->isOpened());
    EXPECT_FALSE(Shown("WalletLayer"));
    EXPECT_FALSE(Shown("GameplayLayer"));

    auto* button = static_cast<game::EndGameWindow*>(lose)->m_endGameButton.get();
    ASSERT_NE(button, nullptr);
    const auto corners = button->GetComponent<engine::RectTransform>()->GetWorldCorners();
    engine::Input::Feed::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    ASSERT_TRUE(runUntil([&] { return !firstScenes && uncovered() && CurrentState() == "Menu"; }));
    EXPECT_EQ(ActiveScene(), "Mine_GrassCliff");
    EXPECT_TRUE(Shown("Menu"));
    EXPECT_TRUE(Shown("WalletLayer"));
    EXPECT_FALSE(
        game::WindowDirectory::FindWindowById(game::GameWindowDirectory::LOSE_WINDOW_ID)->isOpened());
}

// Each chapter plays in its own scene: a start comes back to the scene of the chapter the stored
// level id is in, the looped chapters going round the scenes again.
TEST_F(GameScenesTest, AStartLoadsTheSceneOfTheStoredChapter) {
    // Three chapters of three sub-levels; from id 9 on, the looped chapters.
    struct Case {
        int storedId;
        const char* scene;
    };
    for (const Case c : {Case{0, "Mine_GrassCliff"}, Case{3, "Mine_Desert"}, Case{8, "Mine_Ice"},
                         Case{9, "Mine_GrassCliff"}, Case{13, "Mine_Desert"}}) {
        SCOPED_TRACE(c.storedId);
        engine::PlayerPrefs::SetInt("CurrentLevelID", c.storedId);
        engine_.scenes().LoadScene(game::GameScenes::kFirstScene);
        Step();
        const auto loaded = [&] {
            return ActiveScene().rfind("Mine_", 0) == 0 &&
                   engine::FindObjectOfType<game::LoadingScreen>() == nullptr;
        };
        for (int frame = 0; frame < 900 && !loaded(); ++frame)
            Step();
        EXPECT_EQ(ActiveScene(), c.scene);
    }
}

}  // namespace
