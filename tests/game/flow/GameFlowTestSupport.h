// A small game for the controller and state-behaviour tests: a boot scene with the loading
// manager, and mine scenes that each hold the root interface (its layers, the menu's touch area,
// the four game windows), a wallet and the game controller. The state machine and its runner
// live in the fixture, across scene loads, as the machine's manager keeps them in the game.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/IntScriptableData.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyManager.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStateBehaviours.h"
#include "game/flow/LoadingManager.h"
#include "game/flow/State.h"
#include "game/flow/StateMachineDescription.h"
#include "game/flow/StateMachineRunner.h"
#include "game/flow/StateTransition.h"
#include "game/progression/GameLevelInfo.h"
#include "game/progression/LevelCollection.h"
#include "game/ui/EndGameWindow.h"
#include "game/ui/GameUI.h"
#include "game/ui/GameUIAndroidBackButton.h"
#include "game/ui/OptionsWindow.h"
#include "game/ui/ShopWindow.h"
#include "game/ui/UITouchAreaListener.h"
#include "game/ui/WindowDirectory.h"
#include "game/ui/WindowManager.h"
#include "tests/engine/ui/UITestSupport.h"
#include "tests/game/core/DataTestSupport.h"
#include "tests/game/flow/LoadingTestSupport.h"

namespace flow_game_test {

using namespace game;

// One closing as the window announced it. The id is kept as text, so a notice stays readable after
// a scene change has taken the window away.
struct ClosedNotice {
    std::string window;
    WindowCloseModes mode;
    bool animated;
};

// Tests drive the game either by Load, which goes through the loading manager and lets the
// controller choose the state, or by Go, which asks the machine directly. Levels, data assets,
// behaviours and notices belong to the fixture and last the whole test; the interface, wallet and
// controller are rebuilt with each mine scene and wired to those same objects.
class GameFlowTest : public ui_test::UITest {
  protected:
    GameFlowTest() {
        // The data assets come from member initialisers, which run before this body, so the reset
        // falls between their creation and the first write to them.
        ResetDataTablesForTests();
        engine::Time::setTimeScale(1);
        // Has to precede the first mine scene, whose controller is handed these states. The levels
        // may be filled in afterwards, because the behaviours hold the collection itself and not a
        // copy of its list.
        BuildMachine();
        levels->m_levels = {loading_test::Level("Mine_A", "MineA"), loading_test::Level("Mine_B", "MineB"),
                            loading_test::Level("Mine_C", "MineC")};
        auto& scenes = engine_.scenes();
        // The builders only run when their scene is loaded. Boot holds the loading manager but no
        // root interface, so the helpers that ask GameUI need a mine scene first.
        scenes.RegisterScene("Boot", [this](engine::Scene&) {
            auto* manager = engine::GameObject::Create("LoadingManager")->AddComponent<LoadingManager>();
            manager->m_defaultLoadingScreen = loading_test::ScreenPrefab();
        });
        for (const char* scene : {"MineA", "MineB", "MineC"})
            scenes.RegisterScene(scene, [this](engine::Scene&) { BuildMineScene(); });
        engine_.scenes().LoadScene("Boot");
        Step();
    }
    ~GameFlowTest() override {
        // The time scale is global, and a test that ends with the options open would leave it at 0
        // for the next one.
        engine::Time::setTimeScale(1);
        ResetDataTablesForTests();
    }

    std::shared_ptr<LevelInfo> Mine(int index) const { return levels->m_levels.at(index); }
    // An unchecked cast: the index must belong to a GameLevelInfo, not to a plain LevelInfo that a
    // test has appended.
    GameLevelInfo& MineInfo(int index) const { return static_cast<GameLevelInfo&>(*Mine(index)); }

    // Loads a mine through the loading manager and runs until the load is over.
    void Load(int index) {
        std::shared_ptr<LoadingProgress> progress;
        // A failed assertion leaves only this helper; the test that called it carries on.
        ASSERT_TRUE(LoadingManager::StartLoading(Mine(index), progress));
        RunUntilLoaded();
    }
    // Stops as soon as the loader clears its flag, and after 600 rounds at the latest, so a stuck
    // load fails the checks that follow and doesn't hang the run. The extra steps let work that is
    // due just after the load take place.
    void RunUntilLoaded(int limit = 600) {
        for (int i = 0; i < limit && LoadingManager::Instance()->m_loadingDisabled; ++i)
            Step(1, loading_test::kFrame);
        Step(2, loading_test::kFrame);
    }

    // Answers "none" without a runner or a current state, so a comparison fails readably and no
    // null pointer is followed.
    std::string Current() const {
        return runner && runner->CurrentState() ? runner->CurrentState()->Name() : "none";
    }
    // Bypasses the controller. A name that BuildMachine didn't create throws from at().
    void Go(const char* state) { description->StartTransition(states.at(state)); }
    std::string ActiveScene() {
        const engine::Scene* active = engine_.scenes().GetActiveScene();
        return active != nullptr ? active->name() : "";
    }
    // False for an absent node as well as for a hidden one. Only the node's own switch is read, so
    // a child such as MenuTouchArea can count as shown under a hidden Menu.
    static bool Shown(const char* node) {
        engine::GameObject* object = GameUI::Instance()->GetNode(node);
        return object != nullptr && object->activeSelf();
    }
    static Window* FindWindow(const char* id) { return WindowDirectory::FindWindowById(id); }
    // Unchecked too: valid only for WinScreen and LoseScreen, which are built as EndGameWindow.
    static EndGameWindow* EndWindow(const char* id) { return static_cast<EndGameWindow*>(FindWindow(id)); }

    std::shared_ptr<StateMachineDescription> description = std::make_shared<StateMachineDescription>("Game");
    std::map<std::string, std::shared_ptr<State>> states;
    std::shared_ptr<LevelCollection> levels = std::make_shared<LevelCollection>("Levels");
    std::shared_ptr<IntScriptableData> menuLevelIndex = CreateAsset<IntScriptableData>("MenuLevelIndex");
    std::shared_ptr<IntScriptableData> currentLevel = CreateAsset<IntScriptableData>("CurrentLevel");
    std::shared_ptr<MoneyData> money = CreateAsset<MoneyData>("MoneyData");
    // The behaviours are shared with their states, so a test can call them or read their windows
    // directly. The one for InGame is not kept, since no test asks for it.
    std::shared_ptr<MenuStateBehaviour> menu = std::make_shared<MenuStateBehaviour>();
    std::shared_ptr<ShopStateBehaviour> shop = std::make_shared<ShopStateBehaviour>();
    std::shared_ptr<WinStateBehaviour> win = std::make_shared<WinStateBehaviour>();
    std::shared_ptr<LoseStateBehaviour> lose = std::make_shared<LoseStateBehaviour>();
    std::unique_ptr<StateMachineRunner> runner;
    // The ones of the scene loaded last.
    GameController* controller = nullptr;
    GameUIAndroidBackButton* backButton = nullptr;
    UITouchAreaListener* touchArea = nullptr;
    // Grows over the whole test and across scene loads; the fixture never empties it.
    std::vector<ClosedNotice> closed;
    int sceneBuilds = 0;
    // Declared after the other members, so it is already capturing when the constructor body
    // builds the machine and loads Boot.
    engine::LogCapture log;

  private:
    void BuildMachine() {
        for (const char* name : {"Idle", "Menu", "InGame", "Shop", "Win", "Lose"}) {
            states[name] = std::make_shared<State>(name);
            description->_states.push_back(states[name]);
        }
        states["Menu"]->stateBehaviours.push_back(menu);
        states["InGame"]->stateBehaviours.push_back(std::make_shared<InGameStateBehaviour>());
        states["Shop"]->stateBehaviours.push_back(shop);
        states["Win"]->stateBehaviours.push_back(win);
        states["Lose"]->stateBehaviours.push_back(lose);
        menu->m_nextState = states["InGame"];
        menu->m_currentLevelIndex = menuLevelIndex;
        menu->m_allLevels = levels;
        shop->m_mainMenuState = states["Menu"];
        win->m_allLevels = levels;
        win->m_currentLevelScriptableData = currentLevel;
        // The ways between states. Nothing here leads to Idle or out of Win and Lose; the tests
        // leave those by a level change, which idles the machine.
        for (auto [from, to] : {std::pair{"Idle", "Menu"},
                                {"Menu", "InGame"},
                                {"Menu", "Shop"},
                                {"Shop", "Menu"},
                                {"Shop", "InGame"},
                                {"InGame", "Win"},
                                {"InGame", "Lose"}}) {
            auto transition = std::make_shared<StateTransition>();
            transition->startState = states[from];
            transition->endState = states[to];
            transition->transitionMode = TransitionMode::Manual;
            description->_stateTransitions.push_back(transition);
        }
        description->_startingState = states["Idle"];
        description->_defaultState = states["Idle"];
        // Made last, when the states, their behaviours, the transitions and the starting state are
        // in place.
        runner = std::make_unique<StateMachineRunner>(description);
    }

    // The three mines get identical contents and differ only in scene name. The root interface
    // comes first because the window helper places its windows under GameUI::Instance(). The raw
    // pointers kept in the fixture are replaced here, so a copy taken before a load must not be
    // used after it.
    void BuildMineScene() {
        ++sceneBuilds;
        engine::Canvas* canvas = MakeCanvas("GameUI");
        MakeEventSystem();
        auto* ui = canvas->gameObject()->AddComponent<GameUI>();
        for (const char* node : {"Menu", "GameplayLayer", "WalletLayer"}) {
            engine::GameObject* layer = MakeRect(node, ui->transform(), {0, 0}, {1080, 1920})->gameObject();
            // Hidden at the start, so a layer found showing was put there by a state.
            layer->SetActive(false);
            ui->RegisterNode(node, layer);
        }
        // The wallet layer starts the other way round, which lets the tests see Win and Lose hide
        // it.
        ui->GetNode("WalletLayer")->SetActive(true);
        engine::GameObject* area =
            MakeRect("MenuTouchArea", ui->GetNode("Menu")->transform(), {0, 0}, {1080, 1920})->gameObject();
        area->AddComponent<engine::Image>();
        touchArea = area->AddComponent<UITouchAreaListener>();
        ui->RegisterNode("MenuTouchArea", area);
        ui->BuildWindowLayers(3);
        MakeEndWindow("WinScreen");
        MakeEndWindow("LoseScreen");
        MakeSceneWindow<ShopWindow>("ShopWindow");
        MakeSceneWindow<OptionsWindow>("OptionsWindow");
        backButton = ui->gameObject()->AddComponent<GameUIAndroidBackButton>();
        auto* wallet = engine::GameObject::Create("Wallet")->AddComponent<MoneyManager>();
        // The wallet of each scene works on the fixture's one money asset, so the balance can be
        // read whichever scene is loaded.
        wallet->moneyData = money;
        controller = engine::GameObject::Create("GameController")->AddComponent<GameController>();
        // A new scene's controller receives the same machine and states, and so takes over
        // wherever the previous scene left the machine.
        controller->m_stateMachineDescription = description;
        controller->m_idleState = states["Idle"];
        controller->m_menuState = states["Menu"];
        controller->m_shopState = states["Shop"];
    }

    // Builds a window of the wanted class under the root interface. The id is set on the
    // component; the object's own name gets "Object" added, so the two differ.
    template <class W>
    W* MakeSceneWindow(const std::string& nodeId) {
        engine::RectTransform* rect =
            MakeRect(nodeId + "Object", GameUI::Instance()->transform(), {0, 0}, {800, 800});
        rect->gameObject()->AddComponent<engine::Image>();
        W* window = rect->gameObject()->AddComponent<W>();
        window->m_nodeId = nodeId;
        // Records how the window was closed, which is how tests tell a player's close from the
        // game's.
        window->Closed.Add({&closed, [this](Window* w, WindowCloseModes mode, bool animated) {
                                closed.push_back({w->nodeId(), mode, animated});
                            }});
        // Starts inactive, so a window becomes visible only by being opened.
        rect->gameObject()->SetActive(false);
        return window;
    }

    // Win and lose screens are the same class and differ only in their id. The button is a child
    // of the window and is assigned by hand.
    void MakeEndWindow(const std::string& nodeId) {
        auto* window = MakeSceneWindow<EndGameWindow>(nodeId);
        engine::GameObject* button =
            MakeRect("Button", window->transform(), {0, 0}, {200, 100})->gameObject();
        button->AddComponent<engine::Image>();
        window->m_endGameButton = button->AddComponent<engine::Button>();
    }
};

}  // namespace flow_game_test
