/*
 * Covers opening, stacking, closing and reopening windows through the window manager and the
 * directory above it. An open picks a layer from its mode, hands the parameters to the window's
 * initialisation, and may put the window on a stack that decides what comes back after a close.
 * The recording window keeps a list of its initialisations in calls, and the fixture keeps each
 * close notice in closed_, so tests compare what happened and not just the final state. Most opens
 * go through OpenNow; the animation tests turn animation on explicitly and advance time by steps.
 */
#include "game/ui/WindowManager.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "game/ui/WindowDirectory.h"
#include "tests/game/ui/WindowTestSupport.h"

using namespace window_test;

namespace {

// One open mode with the layer the second window must land on, and whether the first window
// survives it.
struct ModeCase {
    const char* name;
    WindowOpenModes mode;
    int expectedLayer;
    bool firstStaysOpen;
};

class WindowModes : public WindowTest, public testing::WithParamInterface<ModeCase> {};

}  // namespace

// A first window is open and stacked on layer 0; a second one opens in each mode.
TEST_P(WindowModes, TheModePlacesTheWindowAndDecidesWhatHappensToTheOthers) {
    const ModeCase& c = GetParam();
    RecordingWindow* first = MakeWindow("First");
    RecordingWindow* second = MakeWindow("Second");
    ASSERT_TRUE(OpenNow(*first, WindowOpenModes::None, true));

    ASSERT_TRUE(OpenNow(*second, c.mode));

    EXPECT_TRUE(second->isOpened());
    EXPECT_TRUE(second->gameObject()->activeSelf());
    EXPECT_EQ(second->layer(), c.expectedLayer);
    EXPECT_EQ(second->transform()->parent(), ui_->WindowLayer(c.expectedLayer));
    EXPECT_EQ(second->openMode(), c.mode);
    EXPECT_EQ(first->isOpened(), c.firstStaysOpen);
    EXPECT_EQ(first->gameObject()->activeSelf(), c.firstStaysOpen);
    if (c.firstStaysOpen) {
        EXPECT_TRUE(closed_.empty());
    } else {
        // The first window is closed with a mode of its own, which tells listeners it was put
        // aside, not dismissed. It stays on the stack so it can return.
        ASSERT_EQ(closed_.size(), 1u);
        EXPECT_EQ(closed_[0].window, first);
        EXPECT_EQ(closed_[0].mode, WindowCloseModes::AddedToStack);
        EXPECT_TRUE(Manager().IsStacked(*first));
    }
    EXPECT_EQ(Manager().TopWindow(), second);
}

// With the first window on layer 0, None shares that layer, Overlay goes one above it to 1, and
// Single uses 0 after clearing it. The lambda makes the mode's name part of the test name.
INSTANTIATE_TEST_SUITE_P(Modes, WindowModes,
                         testing::Values(ModeCase{"None", WindowOpenModes::None, 0, true},
                                         ModeCase{"Overlay", WindowOpenModes::Overlay, 1, true},
                                         ModeCase{"Single", WindowOpenModes::Single, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, SingleClosesOnlyTheStackedWindows) {
    RecordingWindow* stacked = MakeWindow("Stacked");
    RecordingWindow* loose = MakeWindow("Loose");
    RecordingWindow* single = MakeWindow("Single");
    ASSERT_TRUE(OpenNow(*stacked, WindowOpenModes::None, true));
    // Open, but not on the stack, which is all that sets it apart from the window Single closes.
    ASSERT_TRUE(OpenNow(*loose, WindowOpenModes::Overlay, false));
    ASSERT_TRUE(OpenNow(*single, WindowOpenModes::Single));
    EXPECT_FALSE(stacked->isOpened());
    EXPECT_TRUE(loose->isOpened());
}

TEST_F(WindowTest, TheParametersReachInitializeAndTheWindowKeepsThem) {
    RecordingWindow* window = MakeWindow("Params");
    GenericDataContainer parameters;
    parameters.RegisterKeyValue("Count", 12);
    ASSERT_TRUE(OpenNow(*window, WindowOpenModes::None, false, parameters));
    ASSERT_EQ(window->calls.size(), 1u);
    EXPECT_EQ(window->calls[0].count, 12);
    // A first opening is an initialisation, not a refresh.
    EXPECT_FALSE(window->calls[0].refreshed);
    int kept = 0;
    EXPECT_TRUE(window->parameters().GetValue("Count", kept));
    EXPECT_EQ(kept, 12);
}

TEST_F(WindowTest, AWindowThatRefusesItsParametersIsNotOpened) {
    RecordingWindow* window = MakeWindow("Refusing");
    window->refuse = true;
    engine::LogCapture log;
    EXPECT_FALSE(OpenNow(*window, WindowOpenModes::Overlay));
    // The message carries the object's name, which the fixture forms from the node id with
    // "Object" added.
    EXPECT_TRUE(log.Contains("[ERROR] Something went wrong initializing the window: RefusingObject"));
    EXPECT_FALSE(window->isOpened());
    // A refusal must leave no trace: the object is hidden and the manager has no top window.
    EXPECT_FALSE(window->gameObject()->activeSelf());
    EXPECT_EQ(Manager().TopWindow(), nullptr);
}

TEST_F(WindowTest, OpeningAnOpenWindowAgainFailsWithItsWarning) {
    RecordingWindow* window = MakeWindow("Twice");
    ASSERT_TRUE(OpenNow(*window, WindowOpenModes::None));
    engine::LogCapture log;
    // Asks for another mode than the first time, so a window moved by mistake would show on a
    // different layer.
    EXPECT_FALSE(OpenNow(*window, WindowOpenModes::Overlay));
    EXPECT_EQ(
        log.Count("[WARNING] Can't open the window: TwiceObject twice. Check you are not subscribing to a "
                  "button multiple times."),
        1);
    // Neither initialised again nor moved to another layer.
    EXPECT_EQ(window->calls.size(), 1u);
    EXPECT_EQ(window->layer(), 0);

    log.Clear();
    // The window guards itself as well, so calling Open without the manager ends in the same
    // warning.
    EXPECT_FALSE(window->Open("Direct", false, false));
    EXPECT_TRUE(log.Contains("[WARNING] Can't open the window: TwiceObject twice."));
}

TEST_F(WindowTest, ClosingAClosedWindowWarnsAndRaisesNoNotice) {
    RecordingWindow* window = MakeWindow("Closer");
    ASSERT_TRUE(OpenNow(*window, WindowOpenModes::None));
    ASSERT_TRUE(window->Close(WindowCloseModes::RegularClose, false));
    engine::LogCapture log;
    EXPECT_FALSE(window->Close(WindowCloseModes::RegularClose, false));
    EXPECT_EQ(log.Count("[WARNING] Can't close a window twice: CloserObject"), 1);
    // The one notice is from the first close; the refused second close added none.
    ASSERT_EQ(closed_.size(), 1u);
    EXPECT_EQ(closed_[0].mode, WindowCloseModes::RegularClose);
    EXPECT_FALSE(closed_[0].animated);
}

TEST_F(WindowTest, OverlaysPastTheTopLayerStayOnTheTopLayerWithTheOverflowError) {
    std::vector<RecordingWindow*> windows;
    for (int i = 0; i < kLayers; ++i) {
        windows.push_back(MakeWindow("Overlay" + std::to_string(i)));
        ASSERT_TRUE(OpenNow(*windows.back(), WindowOpenModes::Overlay));
        // Each overlay goes one layer above the last, so the loop fills every layer once, from 0
        // to kLayers - 1.
        EXPECT_EQ(windows.back()->layer(), i);
    }
    RecordingWindow* extra = MakeWindow("Extra");
    engine::LogCapture log;
    // Opening still succeeds when the layers run out. With three layers, for example, this window
    // would need layer 3 and is put on layer 2 with the error.
    ASSERT_TRUE(OpenNow(*extra, WindowOpenModes::Overlay));
    EXPECT_TRUE(
        log.Contains("[ERROR] Window layer " + std::to_string(kLayers) +
                     " overflow. Setting it to the max available one: " + std::to_string(kLayers - 1)));
    EXPECT_EQ(extra->layer(), kLayers - 1);
    EXPECT_EQ(extra->transform()->parent(), ui_->WindowLayer(kLayers - 1));
    // The newest of a layer draws over the one already there.
    EXPECT_GT(extra->transform()->GetSiblingIndex(), windows.back()->transform()->GetSiblingIndex());
}

TEST_F(WindowTest, ThePlayerClosingASingleWindowBringsBackTheOneItPutAside) {
    RecordingWindow* shop = MakeWindow("Shop");
    RecordingWindow* win = MakeWindow("Win");
    GenericDataContainer parameters;
    parameters.RegisterKeyValue("Count", 3);
    ASSERT_TRUE(OpenNow(*shop, WindowOpenModes::Single, true, parameters));
    // Opening this one closes the shop but leaves it on the stack with its parameters.
    ASSERT_TRUE(OpenNow(*win, WindowOpenModes::Single, true));
    ASSERT_FALSE(shop->isOpened());

    ASSERT_TRUE(win->Close(WindowCloseModes::RegularClose, false));

    EXPECT_TRUE(shop->isOpened());
    // The second call is a full initialisation, because the shop had been closed. It gets the mode
    // and the Count of 3 from its first opening, so those must be kept while it is aside.
    ASSERT_EQ(shop->calls.size(), 2u);
    EXPECT_FALSE(shop->calls[1].refreshed);
    EXPECT_EQ(shop->calls[1].mode, WindowOpenModes::Single);
    EXPECT_EQ(shop->calls[1].count, 3);
    EXPECT_FALSE(Manager().IsStacked(*win));
    EXPECT_EQ(Manager().TopWindow(), shop);
}

TEST_F(WindowTest, AStackedSingleWindowStillOpenIsRefreshedInstead) {
    RecordingWindow* shop = MakeWindow("Shop");
    RecordingWindow* popup = MakeWindow("Popup");
    ASSERT_TRUE(OpenNow(*shop, WindowOpenModes::Single, true));
    // An overlay leaves the shop open underneath, so closing the overlay has nothing to reopen and
    // only refreshes the shop.
    ASSERT_TRUE(OpenNow(*popup, WindowOpenModes::Overlay, true));
    ASSERT_TRUE(popup->Close(WindowCloseModes::RegularClose, false));
    EXPECT_TRUE(shop->isOpened());
    ASSERT_EQ(shop->calls.size(), 2u);
    EXPECT_TRUE(shop->calls[1].refreshed);
}

TEST_F(WindowTest, AWindowClosedByTheGameBringsNothingBack) {
    RecordingWindow* shop = MakeWindow("Shop");
    RecordingWindow* win = MakeWindow("Win");
    ASSERT_TRUE(OpenNow(*shop, WindowOpenModes::Single, true));
    ASSERT_TRUE(OpenNow(*win, WindowOpenModes::Single, true));
    // The close mode decides it: RegularClose brings back the window below, NonUserControlled does
    // not, although the shop is still waiting on the stack.
    ASSERT_TRUE(win->Close(WindowCloseModes::NonUserControlled, false));
    EXPECT_FALSE(shop->isOpened());
    EXPECT_EQ(shop->calls.size(), 1u);
}

TEST_F(WindowTest, CloseAllWindowsClosesEveryOneAsTheGameAndForgetsTheStack) {
    RecordingWindow* a = MakeWindow("A");
    RecordingWindow* b = MakeWindow("B");
    RecordingWindow* c = MakeWindow("C");
    ASSERT_TRUE(OpenNow(*a, WindowOpenModes::Single, true));
    ASSERT_TRUE(OpenNow(*b, WindowOpenModes::Overlay, true));
    // Left off the stack, to show that closing all goes by what is open and not by what is
    // stacked.
    ASSERT_TRUE(OpenNow(*c, WindowOpenModes::Overlay));
    Manager().CloseAllWindows(false);
    EXPECT_EQ(Manager().TopWindow(), nullptr);
    EXPECT_EQ(Manager().stackSize(), 0);
    ASSERT_EQ(closed_.size(), 3u);
    for (const ClosedNotice& notice : closed_) {
        // If closing one had brought back another, there would be more than three notices or a
        // window still shown.
        EXPECT_EQ(notice.mode, WindowCloseModes::NonUserControlled);
        EXPECT_FALSE(notice.window->gameObject()->activeSelf());
    }
}

TEST_F(WindowTest, TheAnimationsRunInRealTimeAndTheCloseHidesTheWindowWhenItEnds) {
    RecordingWindow* window = MakeWindow("Animated");
    window->m_openDuration = 0.2f;
    window->m_closeDuration = 0.1f;
    // Game time stands still, so any progress below must come from real time.
    engine::Time::setTimeScale(0);
    ASSERT_TRUE(Manager().OpenWindow(*window, "Test", WindowOpenModes::None, {}, false, false, true));
    auto* group = window->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // Fully transparent straight after opening, before the first step.
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_TRUE(window->isAnimating());
    // The 15 steps at a sixtieth of a second outlast the 0.2 s opening.
    Step(15);  // 0.25 s of real time, none of game time
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_FLOAT_EQ(window->transform()->localScale().x, 1);
    EXPECT_FALSE(window->isAnimating());

    ASSERT_TRUE(window->Close(WindowCloseModes::RegularClose, true));
    // The notice goes out when the close begins, and the window already counts as closed, while
    // its object stays active until the animation ends.
    ASSERT_EQ(closed_.size(), 1u);
    EXPECT_TRUE(closed_[0].animated);
    EXPECT_FALSE(window->isOpened());
    EXPECT_TRUE(window->gameObject()->activeSelf());  // still shrinking
    // Nine steps are 0.15 s, past the 0.1 s close.
    Step(9);
    EXPECT_FALSE(window->gameObject()->activeSelf());
}

TEST_F(WindowTest, OpeningAgainWhileTheCloseAnimationRunsKeepsTheWindowShown) {
    RecordingWindow* window = MakeWindow("Reopened");
    ASSERT_TRUE(OpenNow(*window, WindowOpenModes::None));
    ASSERT_TRUE(window->Close(WindowCloseModes::RegularClose, true));
    // Two steps leave the close animation part of the way through.
    Step(2);
    ASSERT_TRUE(OpenNow(*window, WindowOpenModes::None));
    // Half a second gives a leftover close time to finish. Reopening has to cancel it, or its end
    // would hide the window that was just opened.
    Step(30);
    EXPECT_TRUE(window->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(window->GetComponent<engine::CanvasGroup>()->alpha(), 1);
}

TEST_F(WindowTest, TheDirectoryFindsWindowsByNodeIdAndOpensThem) {
    RecordingWindow* options = MakeWindow("OptionsWindow");
    Window* found = nullptr;
    GenericDataContainer parameters;
    parameters.RegisterKeyValue("Count", 5);
    // The flags are stacking, sound and animation, as for the manager.
    ASSERT_TRUE(WindowDirectory::OpenWindowById("OptionsWindow", found, "MainMenu", WindowOpenModes::Overlay,
                                                parameters, true, false, false));
    EXPECT_EQ(found, options);
    EXPECT_TRUE(options->isOpened());
    EXPECT_EQ(options->lastOpenSource(), "MainMenu");
    EXPECT_EQ(options->calls.back().count, 5);
    EXPECT_TRUE(Manager().IsStacked(*options));

    // Its object name is not its id.
    engine::LogCapture log;
    EXPECT_FALSE(WindowDirectory::OpenWindowById("OptionsWindowObject", found, "MainMenu",
                                                 WindowOpenModes::None, {}, false, false, false));
    // The output still held the window from the first call, so a failed lookup must reset it to
    // null.
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(log.Contains("[ERROR]"));

    // Opening it again through the directory still names the window found.
    EXPECT_FALSE(WindowDirectory::OpenWindowById("OptionsWindow", found, "MainMenu", WindowOpenModes::None,
                                                 {}, false, false, false));
    // False has two meanings here: a null output says no such window, while a window in the output
    // says it was found but did not open.
    EXPECT_EQ(found, options);
}

TEST_F(WindowTest, WithoutTheRootInterfaceNoWindowIsFound) {
    RecordingWindow* window = MakeWindow("Orphan");
    // Only the interface component is destroyed; the window itself still exists, and found starts
    // out pointing at it to show that the lookup clears it.
    engine::Destroy(ui_);
    Step();
    Window* found = window;
    EXPECT_FALSE(WindowDirectory::OpenWindowById("Orphan", found, "Test", WindowOpenModes::None, {}, false,
                                                 false, false));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(window->isOpened());
}

TEST_F(WindowTest, ADestroyedWindowLeavesTheOpenListAndTheStack) {
    RecordingWindow* a = MakeWindow("A");
    RecordingWindow* b = MakeWindow("B");
    ASSERT_TRUE(OpenNow(*a, WindowOpenModes::Single, true));
    ASSERT_TRUE(OpenNow(*b, WindowOpenModes::Overlay, true));
    // The window is destroyed without being closed first. Both lists have to drop it, or the top
    // window would be a dangling pointer.
    engine::Destroy(b->gameObject());
    Step();
    EXPECT_EQ(Manager().TopWindow(), a);
    EXPECT_EQ(Manager().stackSize(), 1);
    EXPECT_EQ(WindowDirectory::FindWindowById("B"), nullptr);
}

TEST_F(WindowTest, WithoutWindowLayersNothingOpensAndNothingIsClosed) {
    RecordingWindow* stacked = MakeWindow("Stacked");
    RecordingWindow* single = MakeWindow("Single");
    ASSERT_TRUE(OpenNow(*stacked, WindowOpenModes::None, true));
    // A second root interface with no window layers. Once the first component is gone it becomes
    // the current one, so the manager finds nowhere to put a window.
    GameUI* bare = MakeCanvas("Bare")->gameObject()->AddComponent<GameUI>();
    engine::Destroy(ui_);
    Step();
    ASSERT_EQ(GameUI::Instance(), bare);
    engine::LogCapture log;
    // Single would normally close the stacked window. The layer must be looked up before anything
    // is closed or initialised, so that a failed open changes nothing: the first window stays open
    // and calls stays empty.
    EXPECT_FALSE(OpenNow(*single, WindowOpenModes::Single));
    EXPECT_TRUE(log.Contains("[ERROR] No window layer to open the window on: SingleObject"));
    EXPECT_TRUE(stacked->isOpened());
    EXPECT_FALSE(single->isOpened());
    EXPECT_TRUE(single->calls.empty());
}
