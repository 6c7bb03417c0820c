/*
 * Fills the question from its parameters and turns a button press, or a direct call, into one
 * answer. Initialize takes the texts and callbacks, and the buttons are listened to only while the
 * object is enabled. Both answers meet in Answered, which closes the window and then runs the
 * chosen callback.
 */
#include "game/ui/YesNoWindow.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

bool YesNoWindow::Initialize(WindowOpenModes openMode, const GenericDataContainer& parameters,
                             bool onRefreshed) {
    if (!Window::Initialize(openMode, parameters, onRefreshed)) return false;
    std::string text;
    if (engine::Text* title = m_titleLabel.get(); title != nullptr && parameters.GetValue(TITLE_KEY, text))
        title->setText(text);
    if (engine::Text* message = m_messageLabel.get();
        message != nullptr && parameters.GetValue(MESSAGE_KEY, text))
        message->setText(text);
    // Cleared first, so a callback left out this time does not keep the one from an earlier
    // opening.
    yes_ = Answer();
    no_ = Answer();
    parameters.GetValue(YES_CALLBACK, yes_);
    parameters.GetValue(NO_CALLBACK, no_);
    return true;
}

void YesNoWindow::OnEnable() {
    if (engine::Button* yes = m_yesButton.get()) yes->onClick().AddListener({this, &YesNoWindow::AnswerYes});
    if (engine::Button* no = m_noButton.get()) no->onClick().AddListener({this, &YesNoWindow::AnswerNo});
}

void YesNoWindow::OnDisable() {
    if (engine::Button* yes = m_yesButton.get())
        yes->onClick().RemoveListener({this, &YesNoWindow::AnswerYes});
    if (engine::Button* no = m_noButton.get()) no->onClick().RemoveListener({this, &YesNoWindow::AnswerNo});
}

void YesNoWindow::AnswerYes() {
    Answered(yes_);
}
void YesNoWindow::AnswerNo() {
    Answered(no_);
}

// Taken by value, as closing can lead to Initialize running again and replacing yes_ and no_.
// Closing comes first, so the callback may open this very window again without being refused as
// already open.
void YesNoWindow::Answered(Answer answer) {
    // A second press while the close animation runs answers nothing.
    if (!isOpened()) return;
    Close(WindowCloseModes::RegularClose, true);
    answer();
}

}  // namespace game
