/*
 * Gives each game state its effect on the interface: entering shows or hides nodes, opens windows
 * and attaches listeners, and leaving undoes most of that. RegisterGameStateBehaviours supplies
 * the factories that build the behaviours and fill in their data. The menu and shop behaviours ask
 * their runner for the next state when the player acts, while the win and lose windows carry
 * callbacks that load a level through the GameController. The current level is read from
 * LoadingManager whenever it is needed, not kept in a behaviour.
 */
#include "game/flow/GameStateBehaviours.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/core/IntScriptableData.h"
#include "game/economy/MoneyManager.h"
#include "game/flow/GameController.h"
#include "game/flow/LoadingManager.h"
#include "game/flow/State.h"
#include "game/flow/StateBehaviourRegistry.h"
#include "game/flow/StateMachineDescription.h"
#include "game/flow/StateMachineRunner.h"
#include "game/progression/GameLevelInfo.h"
#include "game/progression/LevelCollection.h"
#include "game/ui/GameUI.h"
#include "game/ui/GameUIAndroidBackButton.h"
#include "game/ui/GameWindowDirectory.h"
#include "game/ui/UITouchAreaListener.h"
#include "game/ui/Window.h"

namespace game {

namespace {

constexpr std::string_view kGameplayLayer = "GameplayLayer";
constexpr std::string_view kMenuLayer = "Menu";
constexpr std::string_view kWalletLayer = "WalletLayer";
constexpr std::string_view kMenuTouchArea = "MenuTouchArea";

// Returns null both when there is no GameUI and when it has no such node. The error is logged
// here, so callers just skip their step.
engine::GameObject* FindNode(std::string_view nodeId) {
    GameUI* ui = GameUI::Instance();
    engine::GameObject* node = ui != nullptr ? ui->GetNode(nodeId) : nullptr;
    if (node == nullptr)
        engine::Log::Error("[ERROR] Node " + std::string(nodeId) + " not found in the UI hierarchy");
    return node;
}

void ShowNode(std::string_view nodeId, bool visible) {
    if (engine::GameObject* node = FindNode(nodeId)) node->SetActive(visible);
}

void ToggleBackButton(bool on) {
    for (GameUIAndroidBackButton* backButton : engine::FindObjectsOfType<GameUIAndroidBackButton>(true))
        backButton->ToggleBackButtonBehaviour(on);
}

// An end window is left by the game (a level change, another state), never by the player here.
void CloseEndWindow(engine::WeakRef<Window>& endWindow) {
    // The reference is weak and the window may already be closed, so both are checked before
    // closing it without animation.
    if (Window* window = endWindow.get(); window != nullptr && window->isOpened())
        window->Close(WindowCloseModes::NonUserControlled, false);
}

void ChangeLevel(std::shared_ptr<LevelInfo> level) {
    GameController* controller = GameController::Instance();
    if (controller == nullptr) {
        engine::Log::Error("[ERROR] No game controller in the scene to change the level.");
        return;
    }
    controller->ChangeLevel(std::move(level));
}

constexpr const char* kNoCurrentLevel = "[ERROR] Current level is null. We can't load the next level.";

}  // namespace

void RegisterGameStateBehaviours(StateBehaviourRegistry& registry, GameStateBehaviourSettings settings) {
    // The settings move into one shared constant object. The factories that need it capture the
    // pointer, so it stays alive after this function returns and is not copied per behaviour.
    auto shared = std::make_shared<const GameStateBehaviourSettings>(std::move(settings));
    registry.Register("InGameStateBehaviour", [](const StateMachineDescription&) {
        return std::make_shared<InGameStateBehaviour>();
    });
    // Each call builds a new behaviour, and its next state is looked up in the machine passed in,
    // so behaviours built for different machines do not share an instance.
    registry.Register("MenuStateBehaviour", [shared](const StateMachineDescription& machine) {
        auto behaviour = std::make_shared<MenuStateBehaviour>();
        behaviour->m_nextState = machine.FindState(shared->menuNextState);
        behaviour->m_currentLevelIndex = shared->menuLevelIndex;
        behaviour->m_allLevels = shared->allLevels;
        return behaviour;
    });
    registry.Register("ShopStateBehaviour", [shared](const StateMachineDescription& machine) {
        auto behaviour = std::make_shared<ShopStateBehaviour>();
        behaviour->m_mainMenuState = machine.FindState(shared->shopReturnState);
        return behaviour;
    });
    registry.Register("WinStateBehaviour", [shared](const StateMachineDescription&) {
        auto behaviour = std::make_shared<WinStateBehaviour>();
        behaviour->m_allLevels = shared->allLevels;
        behaviour->m_currentLevelScriptableData = shared->currentLevel;
        return behaviour;
    });
    registry.Register("LoseStateBehaviour",
                      [](const StateMachineDescription&) { return std::make_shared<LoseStateBehaviour>(); });
}

void InGameStateBehaviour::OnEnterState(const State& parentState) {
    BasicStateBehaviour::OnEnterState(parentState);
    ShowNode(kGameplayLayer, true);
}

void InGameStateBehaviour::OnExitState(const State& parentState) {
    BasicStateBehaviour::OnExitState(parentState);
    ShowNode(kGameplayLayer, false);
}

void MenuStateBehaviour::OnEnterState(const State& parentState) {
    BasicStateBehaviour::OnEnterState(parentState);
    ToggleBackButton(true);
    ShowNode(kMenuLayer, true);
    int index = -1;
    const std::shared_ptr<LevelInfo>& current = LoadingManager::CurrentLevel();
    // The observable is written only when the loaded level is found in the collection; otherwise
    // it keeps its earlier value and the -1 is never published.
    if (current && m_allLevels && m_currentLevelIndex && m_allLevels->GetLevelIndex(current.get(), index))
        m_currentLevelIndex->SetValue(index);
    // The menu's touch area is one of the interface's named nodes; it is found on each entry, as
    // the interface is rebuilt with every scene.
    engine::GameObject* areaObject = FindNode(kMenuTouchArea);
    UITouchAreaListener* area =
        areaObject != nullptr ? areaObject->GetComponent<UITouchAreaListener>() : nullptr;
    // Entering twice without leaving would otherwise subscribe the same handler twice, and one
    // press would ask for two transitions.
    if (UITouchAreaListener* previous = touchArea_.get())
        previous->onPointerDown().RemoveListener({this, &MenuStateBehaviour::MenuAreaPressed});
    // Remembered weakly so that OnExitState unsubscribes from this very area, even if a search by
    // name would by then give another one or none.
    touchArea_ = area;
    if (area != nullptr) area->onPointerDown().AddListener({this, &MenuStateBehaviour::MenuAreaPressed});
}

void MenuStateBehaviour::OnExitState(const State& parentState) {
    BasicStateBehaviour::OnExitState(parentState);
    ShowNode(kMenuLayer, false);
    if (UITouchAreaListener* area = touchArea_.get())
        area->onPointerDown().RemoveListener({this, &MenuStateBehaviour::MenuAreaPressed});
    touchArea_ = nullptr;
}

void MenuStateBehaviour::MenuAreaPressed() {
    // The listener carries no arguments, so the press is turned into the node and event pair that
    // AreaTouched filters on.
    AreaTouched(kMenuTouchArea, TouchEvent::PointerDown);
}

void MenuStateBehaviour::AreaTouched(std::string_view nodeId, TouchEvent eventType) {
    if (nodeId != kMenuTouchArea || eventType != TouchEvent::PointerDown) return;
    // Runner() is null once the machine is gone, and a late press is then ignored.
    if (StateMachineRunner* runner = Runner()) runner->StartTransition(m_nextState);
}

void ShopStateBehaviour::OnEnterState(const State& parentState) {
    BasicStateBehaviour::OnEnterState(parentState);
    // Takes the handler off the window of an earlier visit, so it cannot be attached twice if the
    // same window is handed back.
    if (Window* previous = m_shopWindow.get())
        previous->Closed.Remove({this, &ShopStateBehaviour::ShopWindowClosed});
    Window* window = GameWindowDirectory::OpenShopWindow();
    m_shopWindow = window;
    // Reset on each visit; a value left true from the last one would stop OnExitState from closing
    // the new window.
    m_manuallyClosed = false;
    if (window != nullptr) window->Closed.Add({this, &ShopStateBehaviour::ShopWindowClosed});
}

void ShopStateBehaviour::OnExitState(const State& parentState) {
    BasicStateBehaviour::OnExitState(parentState);
    Window* window = m_shopWindow.get();
    if (window == nullptr) return;
    // Unsubscribed first, so the close below is not taken for the player's.
    window->Closed.Remove({this, &ShopStateBehaviour::ShopWindowClosed});
    // Two ways lead here. If the window closed first, ShopWindowClosed has set the flag and there
    // is nothing to close. If the state changed first, the flag is false and the open window is
    // closed here.
    if (!m_manuallyClosed && window->isOpened()) window->Close(WindowCloseModes::NonUserControlled, false);
}

void ShopStateBehaviour::ShopWindowClosed(Window*, WindowCloseModes, bool) {
    // Set before the transition is requested, because that request can lead to OnExitState, which
    // reads the flag.
    m_manuallyClosed = true;
    if (StateMachineRunner* runner = Runner()) runner->StartTransition(m_mainMenuState);
}

void WinStateBehaviour::OnEnterState(const State& parentState) {
    BasicStateBehaviour::OnEnterState(parentState);
    // Switched back on when MenuStateBehaviour is entered, not when this state is left.
    ToggleBackButton(false);
    // The cast gives null both for no level and for a level of another type. In either case the
    // reward and the progress step are skipped, but the end window still opens and receives the
    // null.
    const auto* level = dynamic_cast<const GameLevelInfo*>(LoadingManager::CurrentLevel().get());
    if (level == nullptr) {
        engine::Log::Error(
            "[ERROR] The current level is missing or is not a GameLevelInfo: no reward is paid.");
    } else {
        // Through the wallet, so the reward is stored with the balance and the counter moves.
        if (MoneyManager* wallet = MoneyManager::Instance())
            wallet->AddMoney(level->CoinsReward(), false, true);
        int index = -1;
        // Stores the position after the level just won: winning the level at index 2 writes 3.
        // MenuStateBehaviour, by contrast, writes the index of the loaded level itself.
        if (m_allLevels && m_currentLevelScriptableData && m_allLevels->GetLevelIndex(level, index))
            m_currentLevelScriptableData->SetValue(index + 1);
    }
    // The wallet layer stays hidden for as long as the state lasts; OnExitState shows it again.
    ShowNode(kWalletLayer, false);
    // The window keeps its action after this behaviour's machine may be gone: it holds the
    // catalogue, not the behaviour.
    m_endGameWindow = GameWindowDirectory::OpenEndGameWindow(
        true, level, [levels = m_allLevels] { LoadNextLevel(levels.get()); });
}

void WinStateBehaviour::OnExitState(const State& parentState) {
    BasicStateBehaviour::OnExitState(parentState);
    ShowNode(kWalletLayer, true);
    CloseEndWindow(m_endGameWindow);
}

void WinStateBehaviour::WinCallback() const {
    // Takes the same step as the end window's own action, using the catalogue held by this
    // behaviour.
    LoadNextLevel(m_allLevels.get());
}

// Static and given the catalogue as an argument, so the window's callback can run it without a
// living behaviour.
void WinStateBehaviour::LoadNextLevel(const LevelCollection* allLevels) {
    const std::shared_ptr<LevelInfo>& current = LoadingManager::CurrentLevel();
    if (!current) {
        engine::Log::Error(kNoCurrentLevel);
        return;
    }
    std::shared_ptr<LevelInfo> next;
    // A null catalogue, a failed lookup and an empty result all end in the error below, and the
    // current level stays loaded.
    if (allLevels != nullptr && allLevels->GetNextLevel(current.get(), true, next) && next)
        ChangeLevel(std::move(next));
    else
        engine::Log::Error("[ERROR] Max level reached, can't load next level.");
}

void LoseStateBehaviour::OnEnterState(const State& parentState) {
    BasicStateBehaviour::OnEnterState(parentState);
    ToggleBackButton(false);
    // Null when the level is missing or of another type. Unlike the win state, nothing is logged
    // here and the window simply receives the null.
    const auto* level = dynamic_cast<const GameLevelInfo*>(LoadingManager::CurrentLevel().get());
    ShowNode(kWalletLayer, false);
    // The callback is a static function, so the window can keep it without holding on to this
    // behaviour.
    m_endGameWindow = GameWindowDirectory::OpenEndGameWindow(false, level, &LoseStateBehaviour::LoseCallback);
}

void LoseStateBehaviour::OnExitState(const State& parentState) {
    BasicStateBehaviour::OnExitState(parentState);
    ShowNode(kWalletLayer, true);
    CloseEndWindow(m_endGameWindow);
}

void LoseStateBehaviour::LoseCallback() {
    // Trying again means loading the current level once more. The pointer is copied, not bound by
    // reference, because it is moved into ChangeLevel below while the loading manager keeps its
    // own.
    std::shared_ptr<LevelInfo> current = LoadingManager::CurrentLevel();
    if (!current) {
        engine::Log::Error(kNoCurrentLevel);
        return;
    }
    ChangeLevel(std::move(current));
}

}  // namespace game
