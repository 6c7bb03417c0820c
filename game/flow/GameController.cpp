/*
 * Joins the windows, the state machine and the level loader. Level changes and the shop are
 * requests passed on to those systems, while the options window is followed until it closes,
 * because the pause taken on opening must be lifted again. That happens in OptionsClosed, or in
 * OnDestroy when the controller goes first. After a load, InitializeBeforeLoadingEnds brings the
 * machine to its menu state.
 */
#include "game/flow/GameController.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/flow/LoadingManager.h"
#include "game/flow/PauseGameHelper.h"
#include "game/flow/State.h"
#include "game/flow/StateMachineDescription.h"
#include "game/flow/StateMachineRunner.h"
#include "game/ui/GameWindowDirectory.h"
#include "game/ui/Window.h"
#include "game/ui/WindowManager.h"

namespace game {

GameController::GameController() {
    if (!instance_) instance_ = this;
}

GameController::~GameController() = default;

void GameController::OnDestroy() {
    // A window still being listened to means the pause is still held in this controller's name, so
    // both are released together.
    if (Window* window = optionsWindow_.get()) {
        window->Closed.Remove({this, &GameController::OptionsClosed});
        PauseGameHelper::PauseGame(false, this);
    }
    optionsWindow_ = nullptr;
    // A second controller that goes away must not clear the reference to the first one.
    if (instance_.get() == this) instance_ = nullptr;
}

bool GameController::ChangeLevel(std::shared_ptr<LevelInfo> levelToLoad) {
    if (!levelToLoad) {
        engine::Log::Error("[ERROR] No level to load was given; the level stays as it is.");
        return false;
    }
    if (WindowManager* windows = WindowManager::Instance()) windows->CloseAllWindows(false);
    // Without a machine description the idle step is skipped and the load still starts.
    if (m_stateMachineDescription) m_stateMachineDescription->StartTransition(m_idleState);
    // Listeners run while levelToLoad is still held here; the call below moves it into the loader
    // and leaves it empty.
    LevelChangeRequested.Invoke(levelToLoad);
    // StartLoading requires somewhere to put the progress object; nothing here reads it.
    std::shared_ptr<LoadingProgress> progress;
    return LoadingManager::StartLoading(std::move(levelToLoad), progress);
}

void GameController::OpenShop(const std::string&) {
    if (m_stateMachineDescription) m_stateMachineDescription->StartTransition(m_shopState);
}

void GameController::OpenOptions(const std::string&) {
    // The window may outlive the controller (a window of another scene), so its actions hold the
    // controller weakly.
    engine::WeakRef<GameController> self(this);
    Window* window = GameWindowDirectory::OpenOptionsWindow(
        m_dummySoundState, m_dummyMusicState,
        [self](bool on) {
            if (GameController* controller = self.get()) controller->SoundStateChanged(on);
        },
        [self](bool on) {
            if (GameController* controller = self.get()) controller->MusicStateChanged(on);
        });
    // The directory hands back the window it found even when it refused to open; only an open
    // one will ever close and lift the pause.
    if (window == nullptr || !window->isOpened()) return;
    window->Closed.Add({this, &GameController::OptionsClosed});
    optionsWindow_ = window;
    PauseGameHelper::PauseGame(true, this);
}

void GameController::OptionsClosed(Window* window, WindowCloseModes, bool) {
    // Unsubscribing here keeps a window that is opened again from calling this handler twice per
    // close.
    if (window != nullptr) window->Closed.Remove({this, &GameController::OptionsClosed});
    optionsWindow_ = nullptr;
    PauseGameHelper::PauseGame(false, this);
}

void GameController::SoundStateChanged(bool on) {
    engine::Log::Info(std::string("Sound ") + (on ? "True" : "False") +
                      ". Inject your sound on/off code here");
    // Stored before listeners are told, so one that reads the field sees the new value, and the
    // next OpenOptions passes it to the window.
    m_dummySoundState = on;
    SoundSwitched.Invoke(on);
}

void GameController::MusicStateChanged(bool on) {
    engine::Log::Info(std::string("Music ") + (on ? "True" : "False") +
                      ". Inject your music on/off code here");
    m_dummyMusicState = on;
    MusicSwitched.Invoke(on);
}

engine::Routine GameController::InitializeBeforeLoadingEnds(LoadingProgress&, LoadingSettings&,
                                                            std::shared_ptr<LevelInfo>) {
    if (m_stateMachineDescription) {
        const StateMachineRunner* runner = m_stateMachineDescription->currentRunner();
        // With no runner yet inMenu is false, so the menu state is still requested; a machine
        // already in the menu is left alone and does not enter it twice.
        const bool inMenu = runner != nullptr && runner->CurrentState() == m_menuState;
        if (!inMenu) m_stateMachineDescription->StartTransition(m_menuState);
    }
    co_return;
}

}  // namespace game
