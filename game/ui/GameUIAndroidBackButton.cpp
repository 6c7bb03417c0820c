/*
 * Turns a back press into one of three outcomes: the top window closes, the game is left, or a
 * question opens whose yes answer leaves. Update passes the key to OnBackPressed, and both ways
 * out end in Leave, so a custom back action applies with or without the question.
 */
#include "game/ui/GameUIAndroidBackButton.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/ui/GenericDataContainer.h"
#include "game/ui/Window.h"
#include "game/ui/WindowDirectory.h"
#include "game/ui/WindowManager.h"
#include "game/ui/YesNoWindow.h"

namespace game {

void GameUIAndroidBackButton::Update() {
    if (active_ && engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBackPressed();
}

void GameUIAndroidBackButton::OnBackPressed() {
    // Tested here as well as in Update, because this method is public and can be called directly.
    if (!active_) return;
    // One press closes one window and does nothing more. When the exit question is the top window,
    // another press closes it instead of asking again.
    if (Window* top = WindowManager::Instance()->TopWindow()) {
        top->Close(WindowCloseModes::RegularClose, true);
        return;
    }
    if (!m_askBeforeExit) {
        Leave();
        return;
    }
    const std::string& windowId = m_showCustomWindowBeforeExit ? m_customYesNoWindowId : m_yesNoWindowId;
    GenericDataContainer parameters;
    parameters.RegisterKeyValue<std::string>(YesNoWindow::TITLE_KEY, m_exitTitle);
    parameters.RegisterKeyValue<std::string>(YesNoWindow::MESSAGE_KEY, m_exitMessage);
    parameters.RegisterKeyValue(YesNoWindow::YES_CALLBACK,
                                YesNoWindow::Answer{this, &GameUIAndroidBackButton::Leave});
    Window* window = nullptr;
    // Without the question the player asked for, staying is the safe answer.
    if (!WindowDirectory::OpenWindowById(windowId, window, EXIT_SOURCE, WindowOpenModes::Overlay, parameters,
                                         false, true, true))
        engine::Log::Error("[ERROR] Could not ask before leaving the game: no window " + windowId);
}

void GameUIAndroidBackButton::Leave() {
    if (customBackAction_) {
        if (customBackAction_()) engine::Application::Quit();
        return;
    }
    engine::Application::Quit();
}

}  // namespace game
