// The level's windows as built for the level's interface, driven by taps on the screen: each is
// found by its node id and opens and closes through the game's directory; its buttons do what
// they say (the end windows' action, the paint cards, the switches, the close buttons, the exit
// question), and its backdrop keeps every tap off the interface under it.
#include "game/scenes/GameWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/assets/AssetReader.h"
#include "game/core/DataTables.h"
#include "game/core/IntScriptableData.h"
#include "game/input/ButtonAnimations.h"
#include "game/machines/MachineSkin.h"
#include "game/machines/MachineSkinSet.h"
#include "game/progression/GameLevelInfo.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/SceneParts.h"
#include "game/ui/EndGameWindow.h"
#include "game/ui/GameUI.h"
#include "game/ui/GameUIAndroidBackButton.h"
#include "game/ui/GameWindowDirectory.h"
#include "game/ui/OptionsWindow.h"
#include "game/ui/ShopWindow.h"
#include "game/ui/WindowDirectory.h"
#include "game/ui/WindowManager.h"
#include "game/ui/YesNoWindow.h"
#include "tests/engine/ui/UITestSupport.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// One closing as a window's Closed event reported it. The window is kept by node id, so a test can
// compare it with plain text.
struct Notice {
    std::string window;
    WindowCloseModes mode;
    bool animated;
};

// Builds the level's interface once per test and hooks listeners to it, so that a test acts by
// opening windows and tapping, then reads the counters and lists below. Those records pile up over
// the whole test: one that loops over several windows has to clear them itself between rounds.
class GameWindowsTest : public ui_test::UITest {
  protected:
    GameWindowsTest() {
        // The data tables and the quit request are shared state outside the fixture, so they are
        // put back both here and in the destructor.
        ResetDataTablesForTests();
        engine::Application::StateWriter::ClearQuitRequest();
        const auto error = ButtonAnimations::Load(content_.buttonFeels);
        // The text after << is evaluated only when the expectation fails, so the error is read
        // only when there is one.
        EXPECT_FALSE(error) << error->ToString();
        // The level id counts from zero: SetValue(2) means the player has reached level 3. The
        // skin component and the tests hold the same object, so a test moves the level on by
        // setting it here.
        levelID_ = CreateAsset<IntScriptableData>(MachineSkin::kLevelIdAsset);
        skin_ = GameObject::Create("MachineSkin")->AddComponent<MachineSkin>();
        const auto skins =
            MachineSkinSet::Load(AssetPaths::Resolve(MachineSkinSet::kAssetName), skin_->skins);
        EXPECT_FALSE(skins) << skins->ToString();
        skin_->levelID = levelID_;

        RectTransform* canvas = parts::ReferenceCanvas("Canvas");
        MakeEventSystem();
        ui_ = canvas->gameObject()->AddComponent<GameUI>();
        // The windows go in once the canvas, the event system and the GameUI exist, and before the
        // listeners below, which need the window pointers.
        windows_ = BuildGameWindows(*ui_, content_);
        // A panel the scene adds after the windows, under them all the same, as the level's own
        // layers are: a tap anywhere on it is counted.
        RectTransform* under = parts::Stretch("GameplayLayer", canvas->transform());
        // The image is fully clear, yet a tap on it still counts, which the backdrop test checks
        // before it opens a window.
        under->gameObject()->AddComponent<engine::Image>()->setColor(engine::Color::Clear());
        under->gameObject()->AddComponent<engine::Button>()->onClick().AddListener(
            engine::Delegate<void()>(this, [this] { ++underTaps_; }));
        // All five windows report into one list, in the order they close.
        for (Window* w : AllWindows())
            w->Closed.Add({&notices_, [this](Window* window, WindowCloseModes mode, bool animated) {
                               notices_.push_back({window->nodeId(), mode, animated});
                           }});
        // Each click becomes one string of button id, window id and object name, such as
        // "NextButton WinScreen NextButton", so a single comparison checks all three and the
        // number of clicks.
        ui_->ButtonClicked.Add(
            {&clicks_, [this](const std::string& id, const std::string& window, const std::string& object) {
                 clicks_.push_back(id + " " + window + " " + object);
             }});
        ui_->ButtonSoundPlayed.Add(
            {&sounds_, [this](const std::shared_ptr<const engine::AudioClip>&) { ++sounds_; }});
        // One frame runs after everything is wired, so the test bodies meet the interface after
        // its first update.
        Step();
    }
    // Some tests stop time or ask the application to quit. Both are static state that would carry
    // over into the next test of the same process.
    ~GameWindowsTest() override {
        engine::Time::setTimeScale(1);
        engine::Application::StateWriter::ClearQuitRequest();
        ResetDataTablesForTests();
    }

    // The order is that of kIds, and the first test pairs the two by index.
    std::vector<Window*> AllWindows() const {
        return {windows_.win, windows_.lose, windows_.shop, windows_.options, windows_.yesNo};
    }

    // Runs the open or close animation out.
    void Settle() { Step(30); }

    // The screen point at the middle of an object's rectangle.
    static Vector2 Centre(GameObject* object) {
        // Corners 0 and 2 are opposite, so their average is the middle wherever the pivot lies:
        // corners at (100, 200) and (300, 260) give (200, 230). The result is used as a screen
        // point as it is.
        const auto corners = RectTransform::Require(*object)->GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    // Looks through all depths under the window, not just its direct children.
    static GameObject* Child(Window* window, const std::string& name) {
        return Find(window->transform(), name);
    }
    // Depth first: a child's name is tested, then its whole subtree, before the next sibling. The
    // first match wins, so a repeated name hides the later ones. The starting transform itself is
    // not tested, and null means that nothing matched.
    static GameObject* Find(engine::Transform* t, const std::string& name) {
        for (int i = 0; i < t->childCount(); ++i) {
            engine::Transform* child = t->GetChild(i);
            if (child->gameObject()->name() == name) return child->gameObject();
            if (GameObject* found = Find(child, name)) return found;
        }
        return nullptr;
    }
    void Tap(GameObject* object) {
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // after a missing object is reported.
        ASSERT_NE(object, nullptr);
        Click(Centre(object));
    }

    // Opens the question directly by its id. Both answers default to empty functions, for the
    // tests that care only about the window being open.
    Window* OpenYesNo(YesNoWindow::Answer yes = {}, YesNoWindow::Answer no = {}) {
        GenericDataContainer parameters;
        parameters.RegisterKeyValue(YesNoWindow::TITLE_KEY, "Exit");
        parameters.RegisterKeyValue(YesNoWindow::MESSAGE_KEY, "Do you want to leave the game?");
        parameters.RegisterKeyValue(YesNoWindow::YES_CALLBACK, yes);
        parameters.RegisterKeyValue(YesNoWindow::NO_CALLBACK, no);
        // Starts as null because the directory hands the window back through this argument and its
        // own result is not looked at. Callers judge success by the pointer and isOpened().
        Window* window = nullptr;
        WindowDirectory::OpenWindowById(kYesNoWindowId, window, "Test", WindowOpenModes::Overlay, parameters,
                                        false, true, true);
        return window;
    }

    // Opens the window of `id` through the game's directory, as the game does.
    Window* Open(const std::string& id) {
        if (id == GameWindowDirectory::WIN_WINDOW_ID || id == GameWindowDirectory::LOSE_WINDOW_ID) {
            // The win test's "+150" comes from here. The level is a member because the window is
            // given its address.
            level_.m_coinsReward = 150;
            return GameWindowDirectory::OpenEndGameWindow(id == GameWindowDirectory::WIN_WINDOW_ID, &level_,
                                                          [this] { ++endActions_; });
        }
        if (id == GameWindowDirectory::SHOP_WINDOW_ID) return GameWindowDirectory::OpenShopWindow();
        // Sound starts on and music off, so one opening shows both states of a switch, and the
        // first flip of each reports a different value.
        if (id == GameWindowDirectory::OPTIONS_WINDOW_ID)
            return GameWindowDirectory::OpenOptionsWindow(
                true, false, [this](bool on) { soundCalls_.push_back(on); },
                [this](bool on) { musicCalls_.push_back(on); });
        // Any other id ends up here, so a mistyped one opens the question instead of failing.
        return OpenYesNo();
    }

    // The gallery is a component on the object that the shop switches on and off, and it is looked
    // up afresh on each call.
    SkinGallery* Gallery() const { return windows_.shop->m_uiGallery->GetComponent<SkinGallery>(); }

    LevelContent content_;
    std::shared_ptr<IntScriptableData> levelID_;
    MachineSkin* skin_ = nullptr;
    GameUI* ui_ = nullptr;
    GameWindows windows_;
    GameLevelInfo level_{"Mine_Desert"};
    int underTaps_ = 0;
    int endActions_ = 0;
    int sounds_ = 0;
    // The values passed to the sound and music actions, in order, so both a wrong value and a
    // doubled call show.
    std::vector<bool> soundCalls_;
    std::vector<bool> musicCalls_;
    std::vector<Notice> notices_;
    std::vector<std::string> clicks_;
    // As a member it exists before the constructor's body runs, so messages logged while the
    // windows are built are captured too.
    engine::LogCapture log_;
};

// In the order of AllWindows(). The ids are spelled out, so the tests compare the built windows
// with fixed text.
const char* const kIds[] = {"WinScreen", "LoseScreen", "ShopWindow", "OptionsWindow", "YesNoWindow"};

TEST_F(GameWindowsTest, EachWindowIsFoundByItsIdBuiltClosedUnderTheRootInterface) {
    const std::vector<Window*> built = AllWindows();
    for (size_t i = 0; i < built.size(); ++i) {
        SCOPED_TRACE(kIds[i]);
        // Has to stop the test on null, as the lines below read through the pointer.
        ASSERT_NE(built[i], nullptr);
        EXPECT_EQ(WindowDirectory::FindWindowById(kIds[i]), built[i]);
        EXPECT_EQ(built[i]->nodeId(), kIds[i]);
        EXPECT_FALSE(built[i]->isOpened());
        EXPECT_FALSE(built[i]->gameObject()->activeSelf());
        EXPECT_EQ(ui_->GetNode(kIds[i]), built[i]->gameObject());
    }
    EXPECT_EQ(ui_->windowLayerCount(), kGameWindowLayers);
    EXPECT_NE(ui_->m_buttonAudioSource.get(), nullptr);
    // Each class has the scene data it needs to work.
    EXPECT_TRUE(windows_.win->m_endGameButton && windows_.win->m_rewardsParent &&
                windows_.win->m_rewardsLabel);
    EXPECT_TRUE(windows_.lose->m_endGameButton);
    // The lose window is of the same class as the win window but has no rewards part, so that
    // reference may be empty.
    EXPECT_FALSE(windows_.lose->m_rewardsParent);
    EXPECT_TRUE(windows_.shop->m_uiGallery);
    EXPECT_TRUE(windows_.options->m_soundToggle && windows_.options->m_musicToggle &&
                windows_.options->m_soundOnImage && windows_.options->m_soundOffImage &&
                windows_.options->m_musicOnImage && windows_.options->m_musicOffImage &&
                windows_.options->m_toggleClickedSound);
    EXPECT_TRUE(windows_.yesNo->m_yesButton && windows_.yesNo->m_noButton && windows_.yesNo->m_titleLabel &&
                windows_.yesNo->m_messageLabel);
    EXPECT_FALSE(log_.Contains("[ERROR]"));
}

TEST_F(GameWindowsTest, AnOpenWindowsBackdropKeepsEveryTapOffThePanelsUnderIt) {
    // A tap on the bare interface reaches the panel under the windows.
    Click({30, 940});
    // The starting point for the rest: the tap spot does reach the panel when no window is open.
    // Without this, a count that stays put later would prove nothing.
    ASSERT_EQ(underTaps_, 1);
    for (const char* id : kIds) {
        SCOPED_TRACE(id);
        Window* window = Open(id);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isOpened());
        // The opening animation has to be over before the panel's middle is worked out and tapped.
        Settle();
        // The screen's corners, outside the panel, and the panel's middle.
        for (Vector2 at :
             {Vector2{4, 4}, Vector2{536, 956}, Vector2{30, 480}, Centre(Child(window, "Panel"))})
            Click(at);
        // The count is still the 1 from before the window opened: none of the four taps got
        // through, and, as the next line checks, none of them closed the window either.
        EXPECT_EQ(underTaps_, 1);
        EXPECT_TRUE(window->isOpened());
        // Closed without the animation, so the next tap can come at once and must reach the panel
        // again.
        window->Close(WindowCloseModes::NonUserControlled, false);
        Click({30, 940});
        EXPECT_EQ(underTaps_, 2);
        // Back to the count each round starts from: 1 while the window is open, 2 after the tap
        // that follows its closing.
        underTaps_ = 1;
    }
}

TEST_F(GameWindowsTest, TheEndWindowsButtonRunsTheActionWithItsClickAndTheWinShowsTheReward) {
    struct Case {
        const char* id;
        const char* button;
    };
    for (const Case& c : {Case{"WinScreen", "NextButton"}, Case{"LoseScreen", "RetryButton"}}) {
        SCOPED_TRACE(c.id);
        // The lose round follows the win round in the same fixture, so the counts start again.
        endActions_ = 0;
        clicks_.clear();
        sounds_ = 0;
        // Open returns the base type. Both ids in the table lead to OpenEndGameWindow, which is
        // what makes the cast hold.
        auto* window = static_cast<EndGameWindow*>(Open(c.id));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isOpened());
        Settle();
        EXPECT_EQ(window->m_endGameButton->gameObject()->name(), c.button);
        Tap(window->m_endGameButton->gameObject());
        // One tap must give one action, one sound and one announced click. A listener added twice
        // would show as a 2 here or as a second entry in the list.
        EXPECT_EQ(endActions_, 1);
        EXPECT_EQ(sounds_, 1);
        EXPECT_EQ(clicks_, std::vector<std::string>{std::string(c.button) + " " + c.id + " " + c.button});
        window->Close(WindowCloseModes::NonUserControlled, false);
    }
    // The win window is closed by now, so this asks for the object's own flag. Its state in the
    // hierarchy would depend on the closed window above it.
    EXPECT_TRUE(windows_.win->m_rewardsParent->activeSelf());
    EXPECT_EQ(windows_.win->m_rewardsLabel->text(), "+150");
}

TEST_F(GameWindowsTest, TheWinRewardsCoinAndNumberSitSideBySideCentredWhateverTheNumber) {
    // One, three and six digits, so the row is checked at quite different widths.
    for (int reward : {5, 150, 123456}) {
        SCOPED_TRACE(reward);
        level_.m_coinsReward = reward;
        ASSERT_TRUE(GameWindowDirectory::OpenEndGameWindow(true, &level_, [] {})->isOpened());
        Settle();
        GameObject* rewards = windows_.win->m_rewardsParent.get();
        const auto coin = RectTransform::Require(*Find(rewards->transform(), "Coin"))->GetWorldCorners();
        const auto amount = RectTransform::Require(*Find(rewards->transform(), "Amount"))->GetWorldCorners();
        // The label measures itself in canvas units while the corners are in screen units: a
        // number 200 wide on the canvas needs at least 100 on the screen.
        const float width = windows_.win->m_rewardsLabel->preferredWidth() * 0.5f;  // canvas to screen
        // The coin's right edge must lie left of the number's left edge, so the two never overlap.
        EXPECT_LT(coin[2].x, amount[0].x);
        EXPECT_GE(amount[2].x - amount[0].x, width);
        // Measured from the coin's left edge to the number's right edge, the pair as a whole is
        // centred to within 3 screen units. A coin starting at 200 and a number ending at 340 have
        // their middle at 270.
        EXPECT_NEAR((coin[0].x + amount[2].x) / 2, Centre(rewards).x, 3);
        windows_.win->Close(WindowCloseModes::NonUserControlled, false);
    }
}

TEST_F(GameWindowsTest, TheGalleryShowsEachPaintJobAtTheLevelReachedAndTheChoice) {
    levelID_->SetValue(2);  // level 3: yellow, red and blue are open
    ASSERT_TRUE(GameWindowDirectory::OpenShopWindow()->isOpened());
    Settle();
    // The expected values come from the skin component itself, so the test checks that the gallery
    // shows what that component says.
    const std::vector<MachineSkinCard> expected = skin_->Cards();
    const auto& cards = Gallery()->cards();
    ASSERT_EQ(expected.size(), 6u);
    ASSERT_EQ(cards.size(), expected.size());
    // An open card shows its paint's name and a locked one the level that opens it. At level 3 the
    // split falls after the third card, hence i >= 3 below.
    const char* labels[] = {"Yellow", "Red", "Blue", "Lv.4", "Lv.6", "Lv.9"};
    for (size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(cards[i].root->activeInHierarchy());
        EXPECT_EQ(cards[i].label->text(), labels[i]);
        EXPECT_EQ(cards[i].lock->activeSelf(), i >= 3);
        // Nothing has been chosen in this test, so the first card carries the ring and the tick.
        EXPECT_EQ(cards[i].chosenRing->activeSelf(), i == 0);
        EXPECT_EQ(cards[i].tick->activeSelf(), i == 0);
        const engine::Color body = cards[i].body->color();
        EXPECT_FLOAT_EQ(body.r, expected[i].color.r);
        EXPECT_FLOAT_EQ(body.g, expected[i].color.g);
        EXPECT_FLOAT_EQ(body.b, expected[i].color.b);
    }
}

TEST_F(GameWindowsTest, ATapOnAnOpenCardChoosesItAndATapOnALockedOneChangesNothing) {
    levelID_->SetValue(2);
    ASSERT_TRUE(GameWindowDirectory::OpenShopWindow()->isOpened());
    Settle();
    // The rows depend on their order, as each starts from the choice the one before it left: 2 is
    // taken, 5 and 3 are locked and leave it at 2, then 1 is taken.
    struct Case {
        int card;
        int chosenAfter;
    };
    // Blue is open, black locked; red is open.
    for (const Case& c : {Case{2, 2}, Case{5, 2}, Case{3, 2}, Case{1, 1}}) {
        SCOPED_TRACE(c.card);
        Tap(Gallery()->cards()[static_cast<size_t>(c.card)].root.get());
        EXPECT_EQ(skin_->ChosenIndex(), c.chosenAfter);
        // The choice must be stored as soon as the card is tapped. The default of -1 is no card's
        // index, so a missing key cannot pass for a choice.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(MachineSkin::kPrefsKey, -1), c.chosenAfter);
        // Goes through all the cards, so a ring left behind on the former choice fails as well.
        for (size_t i = 0; i < Gallery()->cards().size(); ++i)
            EXPECT_EQ(Gallery()->cards()[i].chosenRing->activeSelf(), static_cast<int>(i) == c.chosenAfter)
                << i;
    }
    // A locked card is no mistake: the player is not warned about it.
    EXPECT_FALSE(log_.Contains("[WARNING]"));
    // Six cards have the indices 0 to 5. One past either end is refused with false.
    EXPECT_FALSE(Gallery()->Tap(6));
    EXPECT_FALSE(Gallery()->Tap(-1));
}

TEST_F(GameWindowsTest, TheGalleryFollowsAChoiceMadeElsewhereAndTheLevelReachedEachTimeTheShopOpens) {
    ASSERT_TRUE(GameWindowDirectory::OpenShopWindow()->isOpened());
    Settle();
    // The level id has not been set yet, so the player is at level 1 and red is still locked.
    EXPECT_EQ(Gallery()->cards()[1].label->text(), "Lv.2");
    levelID_->SetValue(8);  // level 9 opens every paint job
    // The level moved on while the shop was open: a change of the choice shows it.
    ASSERT_TRUE(skin_->Choose(5));
    // No frame runs between the choice and these checks, so the gallery has to redraw within the
    // call to Choose.
    EXPECT_TRUE(Gallery()->cards()[5].chosenRing->activeSelf());
    EXPECT_FALSE(Gallery()->cards()[0].chosenRing->activeSelf());
    EXPECT_EQ(Gallery()->cards()[5].label->text(), "Black");
    windows_.shop->Close(WindowCloseModes::RegularClose, false);
    // A close without animation switches the gallery off at once, with no frame in between.
    EXPECT_FALSE(windows_.shop->m_uiGallery->activeSelf());

    levelID_->SetValue(0);  // a level id read back lower, say
    ASSERT_TRUE(GameWindowDirectory::OpenShopWindow()->isOpened());
    // Again no frame has passed: opening the shop must switch the gallery on and bring its labels
    // up to date by itself.
    EXPECT_TRUE(windows_.shop->m_uiGallery->activeInHierarchy());
    EXPECT_EQ(Gallery()->cards()[1].label->text(), "Lv.2");
    EXPECT_TRUE(Gallery()->cards()[1].lock->activeSelf());
}

TEST_F(GameWindowsTest, TheCloseButtonsCloseTheirWindowAsThePlayerWithTheAnimation) {
    // The casts give both entries the same type, which a braced list in a range loop needs.
    for (Window* window : {static_cast<Window*>(windows_.shop), static_cast<Window*>(windows_.options)}) {
        SCOPED_TRACE(window->nodeId());
        notices_.clear();
        clicks_.clear();
        ASSERT_TRUE(Open(window->nodeId())->isOpened());
        // The options window is open while the game is paused, as the game controller pauses it.
        engine::Time::setTimeScale(window == windows_.options ? 0.0f : 1.0f);
        // For the options window these frames pass with the time scale at 0, so its opening and
        // closing must not depend on scaled time.
        Settle();
        GameObject* close = Child(window, "CloseButton");
        Tap(close);
        // The window counts as closed as soon as the button is tapped, while its object stays
        // active until the animation has run out, as checked at the end of the round.
        EXPECT_FALSE(window->isOpened());
        ASSERT_EQ(notices_.size(), 1u);
        EXPECT_EQ(notices_[0].window, window->nodeId());
        EXPECT_EQ(notices_[0].mode, WindowCloseModes::RegularClose);
        EXPECT_TRUE(notices_[0].animated);
        EXPECT_EQ(clicks_, std::vector<std::string>{"CloseButton " + window->nodeId() + " CloseButton"});
        // A second tap while it shrinks closes nothing twice.
        Click(Centre(close));
        // Still the single notice of the first tap.
        EXPECT_EQ(notices_.size(), 1u);
        Settle();
        EXPECT_FALSE(window->gameObject()->activeSelf());
    }
    EXPECT_FALSE(log_.Contains("twice"));
}

TEST_F(GameWindowsTest, TheSwitchesCallTheirActionsAndShowTheirOnOrOffPicture) {
    auto* options = static_cast<OptionsWindow*>(Open("OptionsWindow"));
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->isOpened());
    // The switches must work while the game is paused, so the taps below all happen with time
    // stopped.
    engine::Time::setTimeScale(0);
    Settle();
    // Asks whether the picture is active together with all its parents, so one hidden through its
    // parent counts as not shown.
    auto shown = [](const engine::WeakRef<GameObject>& image) { return image->activeInHierarchy(); };
    EXPECT_TRUE(shown(options->m_soundOnImage));
    EXPECT_FALSE(shown(options->m_soundOffImage));
    EXPECT_FALSE(shown(options->m_musicOnImage));
    EXPECT_TRUE(shown(options->m_musicOffImage));

    Tap(options->m_soundToggle->gameObject());
    // The action receives the new state: sound was on, so the tap passes false. The empty music
    // list shows that the switches are not crossed.
    EXPECT_EQ(soundCalls_, std::vector<bool>{false});
    EXPECT_TRUE(musicCalls_.empty());
    EXPECT_FALSE(shown(options->m_soundOnImage));
    EXPECT_TRUE(shown(options->m_soundOffImage));
    Tap(options->m_musicToggle->gameObject());
    EXPECT_EQ(musicCalls_, std::vector<bool>{true});
    EXPECT_TRUE(shown(options->m_musicOnImage));
    EXPECT_FALSE(shown(options->m_musicOffImage));
    Tap(options->m_soundToggle->gameObject());
    EXPECT_EQ(soundCalls_, (std::vector<bool>{false, true}));
    EXPECT_TRUE(shown(options->m_soundOnImage));
    // Each flip clicks and is announced, once.
    EXPECT_EQ(sounds_, 3);
    EXPECT_EQ(clicks_, (std::vector<std::string>{"SoundToggle OptionsWindow SoundToggle",
                                                 "MusicToggle OptionsWindow MusicToggle",
                                                 "SoundToggle OptionsWindow SoundToggle"}));
    EXPECT_TRUE(options->isOpened());
}

TEST_F(GameWindowsTest, TheBackButtonsQuestionStaysOnNoAndLeavesOnYes) {
    auto* back = ui_->gameObject()->AddComponent<GameUIAndroidBackButton>();
    // With this set, the back button opens the question instead of leaving straight away.
    back->m_askBeforeExit = true;
    // Called directly, so the test needs no key press from the platform.
    back->OnBackPressed();
    ASSERT_TRUE(windows_.yesNo->isOpened());
    Settle();
    EXPECT_EQ(windows_.yesNo->m_titleLabel->text(), "Exit");
    EXPECT_EQ(windows_.yesNo->m_messageLabel->text(), "Do you want to leave the game?");
    Tap(windows_.yesNo->m_noButton->gameObject());
    EXPECT_FALSE(windows_.yesNo->isOpened());
    EXPECT_FALSE(engine::Application::quitRequested());
    // Lets the question finish closing before it is asked again, which also shows that it can be
    // opened a second time.
    Settle();

    back->OnBackPressed();
    ASSERT_TRUE(windows_.yesNo->isOpened());
    Settle();
    Tap(windows_.yesNo->m_yesButton->gameObject());
    EXPECT_FALSE(windows_.yesNo->isOpened());
    // Quitting is only a request that is recorded, so the test process runs on and the destructor
    // clears it.
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(GameWindowsTest, TheShopAndItsOptionsStackAsOverlaysAndTheQuestionGoesOverBoth) {
    ASSERT_TRUE(GameWindowDirectory::OpenShopWindow()->isOpened());
    ASSERT_TRUE(Open("OptionsWindow")->isOpened());
    ASSERT_TRUE(OpenYesNo()->isOpened());
    // Layers count from 0 in the order of opening. They are read without running a frame, so a
    // window must have its layer as soon as it opens.
    EXPECT_EQ(windows_.shop->layer(), 0);
    EXPECT_EQ(windows_.options->layer(), 1);
    EXPECT_EQ(windows_.yesNo->layer(), 2);
    EXPECT_EQ(WindowManager::Instance()->TopWindow(), windows_.yesNo);
    EXPECT_FALSE(log_.Contains("overflow"));
}

}  // namespace
