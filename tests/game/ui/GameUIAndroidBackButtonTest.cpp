/*
 * Feeds Escape key presses to a GameUIAndroidBackButton and checks what each leads to: closing the
 * top window, asking a question, running a custom action or quitting. Open windows come first;
 * only when none is left does a press concern leaving the game. The question is itself a window,
 * so its answer and another back press both go through the same window state. Quitting is observed
 * as a request flag on the application, which stays set once raised unless a test clears it.
 */
#include "game/ui/GameUIAndroidBackButton.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/YesNoWindow.h"
#include "tests/game/ui/WindowTestSupport.h"

using namespace window_test;

namespace {

class BackButton : public WindowTest {
  protected:
    BackButton() {
        // Questions are off by default, so tests that want one set m_askBeforeExit before
        // pressing. The question window exists from the start but stays closed.
        button_ = engine::GameObject::Create("BackButton")->AddComponent<GameUIAndroidBackButton>();
        ask_ = MakeWindow<YesNoWindow>("YesNoWindow");
        ask_->m_titleLabel = MakeRect("Title", ask_->transform(), {0, 100}, {600, 80})
                                 ->gameObject()
                                 ->AddComponent<engine::Text>();
        ask_->m_messageLabel = MakeRect("Message", ask_->transform(), {0, 0}, {600, 80})
                                   ->gameObject()
                                   ->AddComponent<engine::Text>();
        Step();
    }

    // The release gets a frame of its own, so that the next call is seen as a new press and not as
    // a key still held.
    void PressBack() {
        engine::Input::Feed::Key(engine::KeyCode::Escape, true);
        Step();
        engine::Input::Feed::Key(engine::KeyCode::Escape, false);
        Step();
    }

    GameUIAndroidBackButton* button_;
    YesNoWindow* ask_;
};

}  // namespace

TEST_F(BackButton, ClosesTheMostRecentlyOpenedWindowAsThePlayer) {
    RecordingWindow* below = MakeWindow("Below");
    RecordingWindow* above = MakeWindow("Above");
    ASSERT_TRUE(OpenNow(*below, WindowOpenModes::None));
    ASSERT_TRUE(OpenNow(*above, WindowOpenModes::Overlay));
    PressBack();
    EXPECT_FALSE(above->isOpened());
    EXPECT_TRUE(below->isOpened());
    // One press closes one window: a single close is recorded, and the window below waits for the
    // next press. The close is animated and carries the mode of an ordinary close by the player.
    ASSERT_EQ(closed_.size(), 1u);
    EXPECT_EQ(closed_[0].mode, WindowCloseModes::RegularClose);
    EXPECT_TRUE(closed_[0].animated);
    EXPECT_FALSE(engine::Application::quitRequested());
    PressBack();
    EXPECT_FALSE(below->isOpened());
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(BackButton, WithNoWindowOpenAndNoQuestionItQuits) {
    PressBack();
    EXPECT_TRUE(engine::Application::quitRequested());
    // The question window is present in the scene, so its staying closed shows that the setting
    // decides, not whether a window can be found.
    EXPECT_FALSE(ask_->isOpened());
}

TEST_F(BackButton, AskingFirstOpensTheQuestionOverTheGameAndQuitsOnlyOnYes) {
    button_->m_askBeforeExit = true;
    button_->m_exitTitle = "Leave?";
    button_->m_exitMessage = "The mine will wait.";
    PressBack();
    ASSERT_TRUE(ask_->isOpened());
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_EQ(ask_->openMode(), WindowOpenModes::Overlay);
    EXPECT_EQ(ask_->lastOpenSource(), "BackButtonExit");
    EXPECT_EQ(ask_->m_titleLabel->text(), "Leave?");
    EXPECT_EQ(ask_->m_messageLabel->text(), "The mine will wait.");

    ask_->AnswerYes();
    EXPECT_FALSE(ask_->isOpened());
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(BackButton, AnsweringNoOrPressingBackAgainStaysInTheGame) {
    button_->m_askBeforeExit = true;
    PressBack();
    ASSERT_TRUE(ask_->isOpened());
    ask_->AnswerNo();
    EXPECT_FALSE(ask_->isOpened());
    EXPECT_FALSE(engine::Application::quitRequested());

    PressBack();
    ASSERT_TRUE(ask_->isOpened());
    // With the question open, back finds it as the top window and closes it like any other. That
    // counts as a no, and the same press does not go on to quit or ask again.
    PressBack();
    EXPECT_FALSE(ask_->isOpened());
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(BackButton, TheCustomQuestionWindowIsAskedInstead) {
    YesNoWindow* custom = MakeWindow<YesNoWindow>("LeaveMine");
    // Both flags are needed: the first turns asking on, the second picks the window by id. The id
    // is the name given to MakeWindow.
    button_->m_askBeforeExit = true;
    button_->m_showCustomWindowBeforeExit = true;
    button_->m_customYesNoWindowId = "LeaveMine";
    PressBack();
    EXPECT_TRUE(custom->isOpened());
    EXPECT_FALSE(ask_->isOpened());
    custom->AnswerYes();
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(BackButton, WithoutItsQuestionWindowItStaysAndSaysWhy) {
    button_->m_askBeforeExit = true;
    button_->m_showCustomWindowBeforeExit = true;
    button_->m_customYesNoWindowId = "Missing";
    // The capture has to exist before the press to receive the error, which names the id that was
    // not found.
    engine::LogCapture log;
    PressBack();
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_TRUE(log.Contains("[ERROR] Could not ask before leaving the game: no window Missing"));
}

TEST_F(BackButton, ACustomBackActionDecidesWhetherTheGameQuits) {
    for (bool quits : {false, true}) {
        SCOPED_TRACE(quits);
        // Cleared on each pass so that a request left by an earlier one cannot decide the result.
        // The counter lives for one pass too, so the action that refers to it is replaced before
        // the next press.
        engine::Application::StateWriter::ClearQuitRequest();
        int calls = 0;
        button_->SetCustomBackAction({&calls, [&calls, quits] {
                                          ++calls;
                                          return quits;
                                      }});
        PressBack();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(engine::Application::quitRequested(), quits);
    }
}

TEST_F(BackButton, SwitchedOffItDoesNothing) {
    RecordingWindow* window = MakeWindow("Open");
    ASSERT_TRUE(OpenNow(*window, WindowOpenModes::None));
    button_->ToggleBackButtonBehaviour(false);
    PressBack();
    EXPECT_TRUE(window->isOpened());
    // The window is closed from code so that the next press reaches the quitting case. Switching
    // off has to suppress both that and the closing of windows.
    window->Close(WindowCloseModes::NonUserControlled, false);
    PressBack();
    EXPECT_FALSE(engine::Application::quitRequested());
    button_->ToggleBackButtonBehaviour(true);
    PressBack();
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(BackButton, TheQuestionsButtonsAnswerItWhenTapped) {
    auto makeButton = [this](const char* name, engine::Vector2 at) {
        engine::Image* image = MakeImage(name, ask_->transform(), at, {200, 100});
        return image->gameObject()->AddComponent<engine::Button>();
    };
    // Wired before the window is first enabled, as a scene build does.
    ask_->m_yesButton = makeButton("Yes", {-200, -200});
    ask_->m_noButton = makeButton("No", {200, -200});
    button_->m_askBeforeExit = true;

    PressBack();
    ASSERT_TRUE(ask_->isOpened());
    Step(20);  // past the open animation
    // ToScreen takes the same coordinates as the button's placement, so the tap lands on its
    // centre. No is tapped first because the quit request raised by Yes would stay set and spoil
    // the check after it.
    Click(ToScreen({200, -200}));
    EXPECT_FALSE(ask_->isOpened());
    EXPECT_FALSE(engine::Application::quitRequested());

    Step(20);
    PressBack();
    ASSERT_TRUE(ask_->isOpened());
    Step(20);
    Click(ToScreen({-200, -200}));
    EXPECT_TRUE(engine::Application::quitRequested());
}
