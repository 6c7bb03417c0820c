/*
 * Takes the button's action from the opening parameters, keeps it in m_buttonCallback and runs it
 * on a click. Initialize supplies the action and the reward text, while OnEnable and OnDisable add
 * and remove the same listener.
 */
#include "game/ui/EndGameWindow.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

bool EndGameWindow::Initialize(WindowOpenModes openMode, const GenericDataContainer& parameters,
                               bool onRefreshed) {
    if (!Window::Initialize(openMode, parameters, onRefreshed)) return false;
    // GetValue leaves its target alone when it fails, so without this a reopened window could keep
    // the action of its previous opening.
    m_buttonCallback = nullptr;
    if (!parameters.GetValue(END_GAME_BUTTON_CALLBACK, m_buttonCallback) || !m_buttonCallback) {
        engine::Log::Error(
            "[ERROR] You need to provide a callback for EndGameWindow to add logic when the button is "
            "pressed");
        return false;
    }
    engine::GameObject* rewardsParent = m_rewardsParent.get();
    engine::Text* rewardsLabel = m_rewardsLabel.get();
    if (rewardsParent == nullptr || rewardsLabel == nullptr) return true;
    int reward = 0;
    // A reward of 50 reads "+50". With no reward passed the display is hidden, since an earlier
    // opening may have left it shown.
    if (parameters.GetValue(END_GAME_COINS_REWARD, reward)) {
        rewardsParent->SetActive(true);
        rewardsLabel->setText("+" + std::to_string(reward));
    } else {
        rewardsParent->SetActive(false);
    }
    return true;
}

// Listening only while enabled keeps a closed window's button from acting.
void EndGameWindow::OnEnable() {
    if (engine::Button* button = m_endGameButton.get())
        button->onClick().AddListener({this, &EndGameWindow::ButtonClicked});
}

void EndGameWindow::OnDisable() {
    if (engine::Button* button = m_endGameButton.get())
        button->onClick().RemoveListener({this, &EndGameWindow::ButtonClicked});
}

void EndGameWindow::ButtonClicked() {
    // A copy: the action usually changes the level, which may close and destroy this window.
    ButtonCallback callback = m_buttonCallback;
    if (callback) callback();
}

}  // namespace game
