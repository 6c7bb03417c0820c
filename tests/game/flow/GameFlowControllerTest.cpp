// The game controller and the game's state behaviours in a small game of three mines: the layers
// each state shows, the windows it opens, the menu's touch, the shop closed by the player or by
// the game, the end windows' level changes and the options' pause.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/PointerEventData.h"
#include "game/economy/MoneyKeys.h"
#include "game/flow/DefaultFrameRate.h"
#include "game/flow/PauseGameHelper.h"
#include "game/flow/StateBehaviourRegistry.h"
#include "game/ui/SkeletonGameUI.h"
#include "tests/game/flow/GameFlowTestSupport.h"

namespace {

using namespace game;
using flow_game_test::GameFlowTest;

// No state is requested here: the machine starts in Idle, and finishing the load alone has to
// bring it to Menu. Index 1 is the second of the three mines, hence MineB and the noted 1.
TEST_F(GameFlowTest, ALoadedSceneIsPutInTheMenuWhichShowsItsLayerAndNotesTheLevel) {
    Load(1);
    EXPECT_EQ(ActiveScene(), "MineB");
    EXPECT_EQ(Current(), "Menu");
    EXPECT_TRUE(Shown("Menu"));
    EXPECT_FALSE(Shown("GameplayLayer"));
    EXPECT_EQ(menuLevelIndex->Value(), 1);
    EXPECT_TRUE(backButton->isBackButtonBehaviourOn());
}

TEST_F(GameFlowTest, AnInitialisedSceneAlreadyInTheMenuIsNotEnteredAgain) {
    Load(0);
    ASSERT_EQ(Current(), "Menu");
    // 7 is no index of the three mines, so a repeated entry would visibly replace it with 0.
    menuLevelIndex->SetValue(7);
    LoadingProgress progress(1, false, "test");
    LoadingSettings settings;
    // The scene's initialisation is started by hand, outside a load, so that it runs while the
    // machine already stands in Menu.
    controller->StartCoroutine(controller->InitializeBeforeLoadingEnds(progress, settings, Mine(0)));
    Step();
    EXPECT_EQ(Current(), "Menu");
    // A second entry would have noted the level's index again.
    EXPECT_EQ(menuLevelIndex->Value(), 7);
}

TEST_F(GameFlowTest, OnlyAPressOnTheMenuAreaStartsPlay) {
    Load(0);
    using Touch = MenuStateBehaviour::TouchEvent;
    struct Case {
        const char* node;
        Touch event;
    };
    // The first two cases pair the right event with a wrong node, the last two the right node with
    // a wrong event, so both halves of the condition are tested apart.
    for (const Case& c : {Case{"Menu", Touch::PointerDown}, Case{"GameplayLayer", Touch::PointerDown},
                          Case{"MenuTouchArea", Touch::PointerUp}, Case{"MenuTouchArea", Touch::Tapped}}) {
        SCOPED_TRACE(c.node);
        menu->AreaTouched(c.node, c.event);
        EXPECT_EQ(Current(), "Menu");
    }
    // The same rule again, now through the listener in the scene. The press comes last because it
    // leaves Menu, after which the release and the click would prove nothing.
    engine::PointerEventData event;
    touchArea->OnPointerUp(event);
    touchArea->OnPointerClick(event);
    EXPECT_EQ(Current(), "Menu");
    touchArea->OnPointerDown(event);
    EXPECT_EQ(Current(), "InGame");
    EXPECT_FALSE(Shown("Menu"));
    EXPECT_TRUE(Shown("GameplayLayer"));
    // Out of the menu the area no longer listens.
    Go("Win");
    ASSERT_EQ(Current(), "Win");
    touchArea->OnPointerDown(event);
    EXPECT_EQ(Current(), "Win");
}

TEST_F(GameFlowTest, ThePlayerClosingTheShopReturnsToTheMenuAndTheShopDoesNotCloseItAgain) {
    Load(0);
    controller->OpenShop("MainMenu");
    ASSERT_EQ(Current(), "Shop");
    Window* window = FindWindow("ShopWindow");
    ASSERT_TRUE(window->isOpened());
    EXPECT_EQ(shop->shopWindow(), window);
    // A regular close stands for the player's own. It sends the machine from Shop to Menu, and
    // leaving Shop would normally close the window too; the single notice below shows that this
    // second close is skipped.
    window->Close(WindowCloseModes::RegularClose, false);
    EXPECT_EQ(Current(), "Menu");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].mode, WindowCloseModes::RegularClose);
    EXPECT_FALSE(log.Contains("Can't close a window twice"));
}

TEST_F(GameFlowTest, LeavingTheShopByAnotherTransitionClosesItAsTheGame) {
    Load(0);
    Go("Shop");
    Window* window = FindWindow("ShopWindow");
    ASSERT_TRUE(window->isOpened());
    // Here the state changes first and the window follows, the reverse of the player's close. The
    // notice therefore carries NonUserControlled, which must not be taken as a wish to return to
    // Menu.
    Go("InGame");
    EXPECT_EQ(Current(), "InGame");
    EXPECT_FALSE(window->isOpened());
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].window, "ShopWindow");
    EXPECT_EQ(closed[0].mode, WindowCloseModes::NonUserControlled);
    EXPECT_FALSE(closed[0].animated);
    // That close was the game's: no way back to the menu was asked for.
    EXPECT_EQ(Current(), "InGame");
}

TEST_F(GameFlowTest, WinningPaysTheRewardThroughTheWalletAndOpensTheWinWindow) {
    // The level object is shared with the collection, so the reward set here is the one the win
    // entry reads. Starting from 0, the balance becomes 250, both in the money asset and under its
    // saved key.
    MineInfo(0).m_coinsReward = 250;
    Load(0);
    Go("InGame");
    Go("Win");
    EXPECT_EQ(money->Value(), 250);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(kMoneyBalanceKey, 0), 250);
    // The counter was never written before, so it reads 0 and one win makes it 1.
    EXPECT_EQ(currentLevel->Value(), 1);
    EXPECT_FALSE(Shown("WalletLayer"));
    EXPECT_FALSE(backButton->isBackButtonBehaviourOn());
    EndGameWindow* window = EndWindow("WinScreen");
    ASSERT_TRUE(window->isOpened());
    EXPECT_EQ(win->endGameWindow(), window);
    EXPECT_EQ(window->m_endGameButton.get() != nullptr, true);
}

TEST_F(GameFlowTest, TheWinButtonLoadsTheNextMineAndTheLastWrapsToTheFirst) {
    struct Case {
        int from;
        const char* scene;
    };
    // From index 0 the next is 1, MineB; from 1 it is 2, MineC; index 2 is the last, so the choice
    // goes back to 0, MineA.
    for (const Case& c : {Case{0, "MineB"}, Case{1, "MineC"}, Case{2, "MineA"}}) {
        SCOPED_TRACE(c.from);
        Load(c.from);
        Go("InGame");
        Go("Win");
        // Looked up anew on each pass, since the window belongs to the scene that Load has just
        // built.
        EndWindow("WinScreen")->ButtonClicked();
        // The level change closes the window without animation and idles the machine at once.
        EXPECT_EQ(Current(), "Idle");
        // Must be checked before the load finishes: a freshly built mine scene shows its wallet
        // layer anyway and would hide a failure to restore it on leaving Win.
        EXPECT_TRUE(Shown("WalletLayer"));
        RunUntilLoaded();
        EXPECT_EQ(ActiveScene(), c.scene);
        EXPECT_EQ(Current(), "Menu");
    }
}

TEST_F(GameFlowTest, WinningWithNoCurrentLevelReportsItAndPaysNothing) {
    // The boot scene: nothing was loaded through the manager yet.
    engine_.scenes().LoadScene("MineA");
    Step();
    ASSERT_EQ(LoadingManager::CurrentLevel(), nullptr);
    // A value other than 0 lets the later check tell an untouched counter from one that was reset
    // or advanced.
    currentLevel->SetValue(4);
    Go("Menu");
    Go("InGame");
    Go("Win");
    EXPECT_TRUE(log.Contains("[ERROR] The current level is missing or is not a GameLevelInfo"));
    EXPECT_EQ(money->Value(), 0);
    EXPECT_EQ(currentLevel->Value(), 4);
    EndGameWindow* window = EndWindow("WinScreen");
    ASSERT_TRUE(window->isOpened());
    window->ButtonClicked();
    EXPECT_TRUE(log.Contains("[ERROR] Current level is null. We can't load the next level."));
    // Without a level to move on from, the button starts nothing and the machine is not idled.
    EXPECT_EQ(Current(), "Win");
}

TEST_F(GameFlowTest, AWinOnALevelThatIsNotAGameLevelPaysNothingButStillMovesOn) {
    // A plain LevelInfo has no reward to pay. Appended to the collection it becomes index 3, the
    // last of four, so moving on wraps to index 0.
    auto plain = std::make_shared<LevelInfo>("Plain");
    plain->m_sceneName = "MineA";
    levels->m_levels.push_back(plain);
    std::shared_ptr<LoadingProgress> progress;
    ASSERT_TRUE(LoadingManager::StartLoading(plain, progress));
    RunUntilLoaded();
    Go("InGame");
    Go("Win");
    EXPECT_TRUE(log.Contains("[ERROR] The current level is missing or is not a GameLevelInfo"));
    EXPECT_EQ(money->Value(), 0);
    EndWindow("WinScreen")->ButtonClicked();
    RunUntilLoaded();
    EXPECT_EQ(ActiveScene(), "MineA");
    // Both levels name the scene MineA, so the active scene can't show that the level changed; the
    // current level object can.
    EXPECT_EQ(LoadingManager::CurrentLevel(), Mine(0));
}

TEST_F(GameFlowTest, TheLoseButtonReplaysTheSameMine) {
    Load(1);
    Go("InGame");
    Go("Lose");
    EndGameWindow* window = EndWindow("LoseScreen");
    ASSERT_TRUE(window->isOpened());
    EXPECT_FALSE(Shown("WalletLayer"));
    EXPECT_EQ(money->Value(), 0);
    // The scene name is MineB before and after, so only one more build proves that the mine was
    // really loaded again.
    const int buildsBefore = sceneBuilds;
    window->ButtonClicked();
    RunUntilLoaded();
    EXPECT_EQ(ActiveScene(), "MineB");
    EXPECT_EQ(LoadingManager::CurrentLevel(), Mine(1));
    EXPECT_EQ(sceneBuilds, buildsBefore + 1);
    EXPECT_EQ(Current(), "Menu");
}

TEST_F(GameFlowTest, ChangeLevelClosesEveryWindowIdlesAndStartsTheLoad) {
    Load(0);
    Go("Shop");
    // Opened on top of the shop, so two windows of different origin have to be closed by one level
    // change.
    controller->OpenOptions("MainMenu");
    ASSERT_EQ(WindowManager::Instance()->openCount(), 2);
    std::vector<std::string> asked;
    controller->LevelChangeRequested.Add(
        {&asked, [&asked](const std::shared_ptr<LevelInfo>& level) { asked.push_back(level->name()); }});
    EXPECT_TRUE(controller->ChangeLevel(Mine(2)));
    EXPECT_EQ(WindowManager::Instance()->openCount(), 0);
    for (const auto& notice : closed) {
        EXPECT_EQ(notice.mode, WindowCloseModes::NonUserControlled) << notice.window;
        EXPECT_FALSE(notice.animated) << notice.window;
    }
    // No frame has been stepped since ChangeLevel, so closing the windows, idling the machine and
    // starting the load must all have happened inside the call.
    EXPECT_EQ(Current(), "Idle");
    EXPECT_EQ(asked, std::vector<std::string>{"Mine_C"});
    EXPECT_TRUE(LoadingManager::Instance()->m_loadingDisabled);
    // The options' pause went with their window.
    EXPECT_FALSE(PauseGameHelper::IsPaused());
    RunUntilLoaded();
    EXPECT_EQ(ActiveScene(), "MineC");
    EXPECT_EQ(Current(), "Menu");
}

TEST_F(GameFlowTest, ChangeLevelToNoLevelChangesNothing) {
    Load(0);
    // The refusal has to come before the windows, the state or the loader are touched, as the Menu
    // state and the unset loading flag show.
    EXPECT_FALSE(controller->ChangeLevel(nullptr));
    EXPECT_EQ(Current(), "Menu");
    EXPECT_FALSE(LoadingManager::Instance()->m_loadingDisabled);
}

TEST_F(GameFlowTest, TheOptionsPauseTheGameUntilClosedAndKeepTheChosenSettings) {
    Load(0);
    controller->OpenOptions("MainMenu");
    auto* options = static_cast<OptionsWindow*>(FindWindow("OptionsWindow"));
    ASSERT_TRUE(options->isOpened());
    EXPECT_TRUE(PauseGameHelper::IsPaused());
    EXPECT_EQ(PauseGameHelper::pauseSource(), controller);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Both events write to one list, so the comparison below checks their order as well as that no
    // switch fired twice or raised the other's event.
    std::vector<std::string> switched;
    controller->SoundSwitched.Add(
        {&switched, [&](bool on) { switched.push_back(on ? "sound on" : "sound off"); }});
    controller->MusicSwitched.Add(
        {&switched, [&](bool on) { switched.push_back(on ? "music on" : "music off"); }});
    options->SoundToggleChanged(false);
    EXPECT_TRUE(log.Contains("Sound False. Inject your sound on/off code here"));
    options->MusicToggleChanged(false);
    EXPECT_TRUE(log.Contains("Music False. Inject your music on/off code here"));
    EXPECT_FALSE(controller->m_dummySoundState);
    EXPECT_FALSE(controller->m_dummyMusicState);
    EXPECT_EQ(switched, (std::vector<std::string>{"sound off", "music off"}));
    options->Close(WindowCloseModes::RegularClose, false);
    EXPECT_FALSE(PauseGameHelper::IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Opened again, the window shows the last choice.
    controller->OpenOptions("MainMenu");
    // No scene was loaded in between, so the pointer taken before the first close still names the
    // same window.
    EXPECT_TRUE(options->isOpened());
    EXPECT_FALSE(options->parameters().HasKey("missing"));
    // Starts as the opposite of the expected answer, so the false below can only have come from
    // the window's parameters.
    bool sound = true;
    ASSERT_TRUE(options->parameters().GetValue(OptionsWindow::SOUND_STATE_KEY, sound));
    EXPECT_FALSE(sound);
    // The pause must also end when the game closes the window, not just when the player does.
    options->Close(WindowCloseModes::NonUserControlled, false);
    EXPECT_FALSE(PauseGameHelper::IsPaused());
}

TEST_F(GameFlowTest, AMissingNodeIsReportedAndTheRestOfTheEntryGoesOn) {
    struct Case {
        const char* node;
        std::vector<const char*> path;
        const char* hidden;
        const char* shown;
    };
    // A case names the node to remove, the states to pass through, and the layers that must be
    // hidden or shown afterwards. The touch area's path begins with Idle because Load already ends
    // in Menu, and Menu has to be entered afresh to look for the node.
    for (const Case& c : {Case{"GameplayLayer", {"InGame"}, "Menu", ""},
                          Case{"MenuTouchArea", {"Idle", "Menu"}, "GameplayLayer", "Menu"},
                          Case{"WalletLayer", {"InGame", "Win"}, "Menu", ""}}) {
        SCOPED_TRACE(c.node);
        // The machine lives in the fixture and outlasts the scenes, so it is put back to Idle
        // instead of starting from the state where the last case ended.
        Go("Idle");
        Load(0);
        ASSERT_EQ(Current(), "Menu");
        // Drops the messages of the load and of earlier cases, so the error found below belongs to
        // this path.
        log.Clear();
        GameUI::Instance()->RegisterNode(c.node, nullptr);
        // Destroyed at once, so the state entries that follow already run without the object.
        engine::DestroyImmediate(GameUI::Instance()->GetNode(c.node));
        for (const char* state : c.path)
            Go(state);
        EXPECT_TRUE(log.Contains(std::string("[ERROR] Node ") + c.node + " not found in the UI hierarchy"));
        EXPECT_EQ(Current(), c.path.back());
        EXPECT_FALSE(Shown(c.hidden));
        if (*c.shown != 0) {
            EXPECT_TRUE(Shown(c.shown));
        }
    }
    // The win entry went on to its window without the wallet layer.
    EXPECT_TRUE(EndWindow("WinScreen")->isOpened());
}

TEST(GameStateBehaviourRegistry, TheFiveBehavioursAreMadeByTheirNamesWithTheirStatesAndData) {
    GameStateBehaviourSettings settings;
    // The fixture wires the shop back to Menu; naming InGame here shows that the return state is
    // taken from the settings.
    settings.shopReturnState = "InGame";
    settings.allLevels = std::make_shared<LevelCollection>("Levels");
    settings.menuLevelIndex = CreateAsset<IntScriptableData>("MenuLevelIndex");
    settings.currentLevel = CreateAsset<IntScriptableData>("CurrentLevel");
    StateBehaviourRegistry registry;
    RegisterGameStateBehaviours(registry, settings);
    StateMachineDescription machine("Game");
    // Two states are enough: InGame is looked up in this machine by name, both as the menu's next
    // state and as the shop's return.
    for (const char* name : {"Menu", "InGame"})
        machine._states.push_back(std::make_shared<State>(name));
    for (const char* name : {"InGameStateBehaviour", "MenuStateBehaviour", "ShopStateBehaviour",
                             "WinStateBehaviour", "LoseStateBehaviour"}) {
        SCOPED_TRACE(name);
        std::shared_ptr<IStateBehaviour> behaviour = registry.Create(name, machine);
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->Name(), name);
    }
    // The casts here and below are unchecked and rely on the registry making the right class for
    // the name.
    auto menu = std::static_pointer_cast<MenuStateBehaviour>(registry.Create("MenuStateBehaviour", machine));
    EXPECT_EQ(menu->m_nextState, machine.FindState("InGame"));
    EXPECT_EQ(menu->m_allLevels, settings.allLevels);
    EXPECT_EQ(menu->m_currentLevelIndex, settings.menuLevelIndex);
    auto shop = std::static_pointer_cast<ShopStateBehaviour>(registry.Create("ShopStateBehaviour", machine));
    EXPECT_EQ(shop->m_mainMenuState, machine.FindState("InGame"));
    auto win = std::static_pointer_cast<WinStateBehaviour>(registry.Create("WinStateBehaviour", machine));
    EXPECT_EQ(win->m_allLevels, settings.allLevels);
    EXPECT_EQ(win->m_currentLevelScriptableData, settings.currentLevel);
    // Each state of a machine gets a behaviour of its own.
    EXPECT_NE(registry.Create("MenuStateBehaviour", machine), menu);
}

}  // namespace

namespace {

using namespace game;
using flow_game_test::GameFlowTest;

TEST_F(GameFlowTest, TheFirstControllerStaysTheInstanceUntilItGoes) {
    Load(0);
    ASSERT_EQ(GameController::Instance(), controller);
    // Created while the first is alive, it must neither take over the instance nor clear it when
    // destroyed. Only the end of the first one empties it.
    auto* second = engine::GameObject::Create("Second")->AddComponent<GameController>();
    EXPECT_EQ(GameController::Instance(), controller);
    engine::DestroyImmediate(second->gameObject());
    EXPECT_EQ(GameController::Instance(), controller);
    engine::DestroyImmediate(controller->gameObject());
    EXPECT_EQ(GameController::Instance(), nullptr);
}

TEST_F(GameFlowTest, TheRootInterfaceOptionsButtonOpensThePausingOptionsAndTheShopButtonOnlyLogs) {
    Load(0);
    // The mine scene has no such component, so the test adds it on an object of its own; the
    // buttons still have to reach the scene's controller.
    auto* root = engine::GameObject::Create("Root")->AddComponent<SkeletonGameUI>();
    root->ShopButtonClicked();
    EXPECT_TRUE(log.Contains("TODO : Shop Button Clicked"));
    EXPECT_EQ(Current(), "Menu");
    root->OptionsButtonClicked();
    EXPECT_TRUE(FindWindow("OptionsWindow")->isOpened());
    EXPECT_EQ(FindWindow("OptionsWindow")->lastOpenSource(), "MainMenu");
    EXPECT_TRUE(PauseGameHelper::IsPaused());
    FindWindow("OptionsWindow")->Close(WindowCloseModes::RegularClose, false);
    EXPECT_FALSE(PauseGameHelper::IsPaused());
}

TEST_F(GameFlowTest, AControllerGoneWhileItsOptionsAreOpenLiftsItsPause) {
    Load(0);
    controller->OpenOptions("MainMenu");
    ASSERT_TRUE(PauseGameHelper::IsPaused());
    // The window sits under the root interface, not under the controller, so it stays open and its
    // switches can still be used after the controller is destroyed.
    Window* options = FindWindow("OptionsWindow");
    engine::DestroyImmediate(controller->gameObject());
    EXPECT_FALSE(PauseGameHelper::IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The window's switches no longer reach the controller that is gone.
    static_cast<OptionsWindow*>(options)->SoundToggleChanged(false);
    EXPECT_FALSE(log.Contains("Sound False"));
}

TEST(DefaultFrameRateTest, SetsSixtyFiveFramesPerSecond) {
    // The frame rate is global to the process, so it is put back at the end. Setting 30 first
    // makes sure that 65 is not a leftover.
    const int before = engine::Application::targetFrameRate();
    engine::Application::setTargetFrameRate(30);
    DefaultFrameRate::SetDefaultFrameRate();
    EXPECT_EQ(engine::Application::targetFrameRate(), 65);
    engine::Application::setTargetFrameRate(before);
}

}  // namespace
