// The game's windows opened through the game's directory: the end-of-game window with its button
// action and reward, the options window with its switches, the shop window with its gallery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/progression/GameLevelInfo.h"
#include "game/ui/EndGameWindow.h"
#include "game/ui/GameWindowDirectory.h"
#include "game/ui/OptionsWindow.h"
#include "game/ui/ShopWindow.h"
#include "tests/game/ui/WindowTestSupport.h"

namespace {

using namespace game;
using window_test::WindowTest;

// Adds to the window fixture an end-of-game window whose public fields are wired by hand, and a
// log capture for the refusals.
class GameWindowsTest : public WindowTest {
  protected:
    // The node id decides which directory call finds the window: "WinScreen" for a win,
    // "LoseScreen" for a loss. The engine object owns the returned window, so it goes away with
    // its game object.
    EndGameWindow* MakeEndWindow(const std::string& nodeId) {
        auto* window = MakeWindow<EndGameWindow>(nodeId);
        engine::GameObject* button =
            MakeRect("Button", window->transform(), {0, 0}, {200, 100})->gameObject();
        button->AddComponent<engine::Image>();
        window->m_endGameButton = button->AddComponent<engine::Button>();
        // The label is a child of the rewards object, so switching off the parent hides the number
        // with it.
        engine::GameObject* rewards = engine::GameObject::Create("Rewards", window->transform());
        window->m_rewardsParent = rewards;
        window->m_rewardsLabel =
            engine::GameObject::Create("Label", rewards->transform())->AddComponent<engine::Text>();
        return window;
    }

    engine::LogCapture log_;
};

// A reward is shown as a plus sign and the number: 250 reads "+250", and 1 is the smallest that
// still shows. For 0 the whole display is off, so its label is not compared.
TEST_F(GameWindowsTest, TheWinWindowShowsTheLevelRewardOrHidesTheDisplayForNone) {
    struct Case {
        int reward;
        bool shown;
        const char* label;
    };
    for (const Case& c : {Case{250, true, "+250"}, Case{1, true, "+1"}, Case{0, false, ""}}) {
        SCOPED_TRACE(c.reward);
        EndGameWindow* window = MakeEndWindow("WinScreen");
        GameLevelInfo level("Mine");
        level.m_coinsReward = c.reward;
        int presses = 0;
        Window* opened = GameWindowDirectory::OpenEndGameWindow(true, &level, [&presses] { ++presses; });
        ASSERT_EQ(opened, window);
        EXPECT_TRUE(window->isOpened());
        EXPECT_EQ(window->openMode(), WindowOpenModes::Single);
        EXPECT_EQ(window->lastOpenSource(), "Gameplay");
        EXPECT_EQ(window->m_rewardsParent->activeSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(window->m_rewardsLabel->text(), c.label);
        }
        // Invoking the event stands in for a tap. Exactly one press shows that opening registered
        // the action once.
        window->m_endGameButton->onClick().Invoke();
        EXPECT_EQ(presses, 1);
        window->Close(WindowCloseModes::NonUserControlled, false);
        // A closed window's button no longer reaches the action.
        window->m_endGameButton->onClick().Invoke();
        EXPECT_EQ(presses, 1);
        // The next case builds another window under the same node id. Removing this one at once,
        // not at a later step, keeps the lookup from finding the old window.
        engine::DestroyImmediate(window->gameObject());
    }
}

TEST_F(GameWindowsTest, AnEndWindowWithoutAnActionRefusesToOpenWithItsError) {
    EndGameWindow* window = MakeEndWindow("LoseScreen");
    Window* found = GameWindowDirectory::OpenEndGameWindow(false, nullptr, nullptr);
    // The directory returns the window it found even when opening failed, so a non-null result
    // does not mean the window is open; isOpened tells that.
    EXPECT_EQ(found, window);
    EXPECT_FALSE(window->isOpened());
    EXPECT_TRUE(log_.Contains(
        "[ERROR] You need to provide a callback for EndGameWindow to add logic when the button is pressed"));
}

TEST_F(GameWindowsTest, TheLoseWindowOpensAloneWithItsActionAndNoReward) {
    EndGameWindow* lose = MakeEndWindow("LoseScreen");
    Window* other = MakeWindow("Other");
    // The last argument puts this window on the stack. Opening in Single mode closes only stacked
    // windows, so an unstacked one would stay open here.
    ASSERT_TRUE(OpenNow(*other, WindowOpenModes::None, true));
    GameLevelInfo level("Mine");
    bool pressed = false;
    ASSERT_EQ(GameWindowDirectory::OpenEndGameWindow(false, &level, [&pressed] { pressed = true; }), lose);
    EXPECT_TRUE(lose->isOpened());
    EXPECT_FALSE(other->isOpened());
    EXPECT_FALSE(lose->m_rewardsParent->activeSelf());
    // The reward is left out of the parameters altogether, not stored as 0, and the display stays
    // hidden.
    EXPECT_FALSE(lose->parameters().HasKey(EndGameWindow::END_GAME_COINS_REWARD));
    // Calls the window's handler directly, without going through the button's event.
    lose->ButtonClicked();
    EXPECT_TRUE(pressed);
}

TEST_F(GameWindowsTest, AWindowTheInterfaceLacksIsNone) {
    // No window was made in this test. The lookup comes back as null, even for an end window given
    // a valid action.
    EXPECT_EQ(GameWindowDirectory::OpenShopWindow(), nullptr);
    EXPECT_EQ(GameWindowDirectory::OpenEndGameWindow(true, nullptr, [] {}), nullptr);
}

// Equips an options window with two toggles and four state images, then records two separate
// streams: heard takes the callbacks given to the window, clicks takes what the root interface
// announces.
class OptionsWindowTest : public GameWindowsTest {
  protected:
    OptionsWindowTest() {
        window = MakeWindow<OptionsWindow>("OptionsWindow");
        // The pairs point at the window's own fields, so assigning through them fills both
        // toggles. The name also becomes the object's name, which is the last word of a recorded
        // click.
        for (auto [toggle, name] : {std::pair{&window->m_soundToggle, "SoundToggle"},
                                    std::pair{&window->m_musicToggle, "MusicToggle"}}) {
            engine::GameObject* go = MakeRect(name, window->transform(), {0, 0}, {100, 100})->gameObject();
            go->AddComponent<engine::Image>();
            *toggle = go->AddComponent<engine::Toggle>();
        }
        // Four bare objects are enough, because only their active flags are read.
        for (auto image : {&window->m_soundOnImage, &window->m_soundOffImage, &window->m_musicOnImage,
                           &window->m_musicOffImage})
            *image = engine::GameObject::Create("Image", window->transform());
        ui_->ButtonClicked.Add(
            {this, [this](const std::string& id, const std::string& parent, const std::string& object) {
                 clicks.push_back(id + " " + parent + " " + object);
             }});
    }

    // Both callbacks append to one list, so the order of flips across the two switches can be
    // compared as well as their values.
    Window* Open(bool sound, bool music) {
        return GameWindowDirectory::OpenOptionsWindow(
            sound, music, [this](bool on) { heard.push_back(std::string("sound ") + (on ? "on" : "off")); },
            [this](bool on) { heard.push_back(std::string("music ") + (on ? "on" : "off")); });
    }

    OptionsWindow* window;
    std::vector<std::string> heard;
    std::vector<std::string> clicks;
};

TEST_F(OptionsWindowTest, OpensWithTheGivenStatesWithoutCallingBackAndShowsTheirImages) {
    ASSERT_EQ(Open(true, false), window);
    EXPECT_TRUE(window->isOpened());
    EXPECT_EQ(window->openMode(), WindowOpenModes::Overlay);
    EXPECT_TRUE(Manager().IsStacked(*window));
    EXPECT_TRUE(window->m_soundToggle->isOn());
    EXPECT_FALSE(window->m_musicToggle->isOn());
    EXPECT_TRUE(window->m_soundOnImage->activeSelf());
    EXPECT_FALSE(window->m_soundOffImage->activeSelf());
    EXPECT_FALSE(window->m_musicOnImage->activeSelf());
    EXPECT_TRUE(window->m_musicOffImage->activeSelf());
    // Putting the toggles into their starting states must not pass for a flip by the player. One
    // starts on and the other off, so neither state calls back.
    EXPECT_TRUE(heard.empty());
}

TEST_F(OptionsWindowTest, FlippingASwitchCallsItsOwnActionRefreshesItsImagesAndReportsTheClick) {
    ASSERT_EQ(Open(true, true), window);
    // Both switches start on. Sound ends off, while music goes off and back on, so its images must
    // follow the last flip and not merely the first.
    window->m_soundToggle->setIsOn(false);
    window->m_musicToggle->setIsOn(false);
    window->m_musicToggle->setIsOn(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"sound off", "music off", "music on"}));
    EXPECT_FALSE(window->m_soundOnImage->activeSelf());
    EXPECT_TRUE(window->m_soundOffImage->activeSelf());
    EXPECT_TRUE(window->m_musicOnImage->activeSelf());
    // A click report carries no state: the two music flips give identical lines.
    EXPECT_EQ(clicks, (std::vector<std::string>{"SoundToggle OptionsWindow SoundToggle",
                                                "MusicToggle OptionsWindow MusicToggle",
                                                "MusicToggle OptionsWindow MusicToggle"}));
}

TEST_F(OptionsWindowTest, OpeningAgainAfterClosingListensOnce) {
    ASSERT_EQ(Open(false, false), window);
    // Closing has to drop the toggle listeners. If they stayed, the second opening would add
    // another set and the flip below would be heard twice.
    window->Close(WindowCloseModes::RegularClose, false);
    ASSERT_EQ(Open(false, false), window);
    ASSERT_TRUE(window->isOpened());
    window->m_soundToggle->setIsOn(true);
    EXPECT_EQ(heard, std::vector<std::string>{"sound on"});
}

TEST_F(OptionsWindowTest, AMissingActionKeepsTheWindowClosed) {
    GenericDataContainer parameters;
    parameters.RegisterKeyValue(OptionsWindow::SOUND_STATE_KEY, true);
    parameters.RegisterKeyValue(OptionsWindow::MUSIC_STATE_KEY, true);
    // Only the sound action is given; the music action is the missing one. The lambda is wrapped
    // in the callback type because the container hands a value back only as the type it was stored
    // under.
    parameters.RegisterKeyValue(OptionsWindow::SOUND_STATE_CHANGED_CALLBACK,
                                OptionsWindow::StateChangedCallback([](bool) {}));
    EXPECT_FALSE(OpenNow(*window, WindowOpenModes::Overlay, false, parameters));
    EXPECT_FALSE(window->isOpened());
}

TEST_F(GameWindowsTest, TheShopWindowOpensOverTheOthersAndTakesItsGalleryWithIt) {
    auto* shop = MakeWindow<ShopWindow>("ShopWindow");
    engine::GameObject* gallery = engine::GameObject::Create("Gallery", shop->transform());
    // Hidden beforehand, so that its being active later can only come from the window opening.
    gallery->SetActive(false);
    shop->m_uiGallery = gallery;
    Window* under = MakeWindow("Under");
    ASSERT_TRUE(OpenNow(*under, WindowOpenModes::None));
    ASSERT_EQ(GameWindowDirectory::OpenShopWindow(), shop);
    EXPECT_TRUE(under->isOpened());
    // Under was opened with None and the shop has to land on a higher layer, leaving the first
    // window open beneath it.
    EXPECT_GT(shop->layer(), under->layer());
    EXPECT_EQ(shop->lastOpenSource(), "MainMenu");
    EXPECT_TRUE(gallery->activeSelf());
    shop->Close(WindowCloseModes::RegularClose, false);
    // activeSelf is the gallery's own flag, which a hidden parent does not change, so closing must
    // switch the gallery off itself.
    EXPECT_FALSE(gallery->activeSelf());
}

}  // namespace
