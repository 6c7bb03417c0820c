/*
 * Feeds made-up SDL events to a real window and checks what the engine makes of them. A test
 * pushes events into SDL's queue and calls PumpEvents, which hands them on. Input is read after a
 * further Step, which turns it into that frame's state, while focus, pause and quit are checked
 * straight after the pump. Listener writes the focus and pause calls that components get into the
 * shared `notes`, and the last two tests also watch the window's event observer. SetUp drains what
 * opening the window caused, so that each test starts from a quiet queue.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

// Global so that Listener, which the engine creates through AddComponent, needs no link to the
// test. It outlives a single test, hence the clearing in SetUp.
std::vector<std::string> notes;

class Listener : public Component {
  public:
    void OnApplicationFocus(bool focused) override { notes.push_back(focused ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { notes.push_back(paused ? "pause" : "resume"); }
};

// A hidden-free window whose event queue the tests fill with synthetic SDL events.
class EventPump : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        WindowOptions options;
        options.vsync = false;
        ASSERT_TRUE(window_.Open(options));
        notes.clear();
        window_.PumpEvents();  // whatever the window system sent on opening
        // Uses up any input from opening, so that it cannot count as part of a test's first frame.
        Step();
        notes.clear();
        // Taken from the window whose GL context is current, so Open must have succeeded before
        // this. The made-up events carry this id as real ones would.
        windowId_ = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    }
    void TearDown() override { window_.Close(); }

    // SDL copies the event into its queue and returns 1 only when it was queued; 0 means an event
    // filter dropped it. The ASSERT leaves just this helper, so a test carries on after a failed
    // push.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    // Takes x and y as SDL gives them, in window points from the top left. Any type other than a
    // button press is marked as released, and `which` 0 keeps the event apart from those SDL makes
    // up from touches.
    SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId_;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    // Sets no data fields, so a size event made here carries zeros and not a real size.
    SDL_Event WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId_;
        e.window.event = what;
        return e;
    }

    // The engine pixel of a window point (bottom-left origin).
    Vector2 Pixel(float x, float y) {
        // Window points and drawable pixels differ on dense displays, so each axis is scaled
        // before y is flipped. With a window of 400 x 800 points and a drawable of 800 x 1600, the
        // point (100, 200) becomes (200, 1600 - 400) = (200, 1200). Starting at 1 keeps the
        // divisions defined should the size not be filled in.
        int w = 1, h = 1;
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
        const float sx = static_cast<float>(window_.drawableWidth()) / static_cast<float>(w);
        const float sy = static_cast<float>(window_.drawableHeight()) / static_cast<float>(h);
        return {x * sx, static_cast<float>(window_.drawableHeight()) - y * sy};
    }

    Window window_;
    Uint32 windowId_ = 0;
};

}  // namespace

TEST_F(EventPump, OpensThePortraitWindowAndReportsItsSize) {
    EXPECT_TRUE(window_.isOpen());
    EXPECT_EQ(Screen::width(), window_.drawableWidth());
    EXPECT_EQ(Screen::height(), window_.drawableHeight());
    EXPECT_GT(Screen::height(), Screen::width()) << "portrait by default";
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GL_GetCurrentWindow()), "Quarry Swarm");
}

TEST_F(EventPump, SyntheticMouseClickReachesInputWithYFlipped) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    window_.PumpEvents();
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    const Vector2 expected = Pixel(100, 200);
    EXPECT_NEAR(Input::mousePosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(Input::mousePosition().y, expected.y, 1e-3f);
    ASSERT_EQ(Input::touchCount(), 1) << "the mouse is also touch 0";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    // The release goes into a frame of its own, so that the press can first be seen as both "down"
    // and held.
    Push(Mouse(SDL_MOUSEBUTTONUP, 100, 200));
    window_.PumpEvents();
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(EventPump, MouseEventsMadeUpFromTouchesAreIgnored) {
    SDL_Event e = Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    // SDL marks mouse events it derives from a finger with this id. The finger itself already acts
    // as the mouse, so taking these as well would count one tap twice.
    e.button.which = SDL_TOUCH_MOUSEID;
    Push(e);
    window_.PumpEvents();
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(EventPump, FingersBecomeTouchesNumberedFromZero) {
    // Finger positions are fractions of the window from its top left, not points as for the mouse.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = windowId_;
        return e;
    };
    Push(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f));
    Push(finger(SDL_FINGERDOWN, 4242, 0.5f, 0.5f));
    window_.PumpEvents();
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    const Touch first = Input::GetTouch(0);
    EXPECT_EQ(first.fingerId, 0);
    EXPECT_NEAR(first.position.x, 0.25f * static_cast<float>(window_.drawableWidth()), 1e-2f);
    // SDL's y of 0.75 is measured from the top, so from the bottom it is 1 - 0.75 = 0.25 of the
    // height.
    EXPECT_NEAR(first.position.y, 0.25f * static_cast<float>(window_.drawableHeight()), 1e-2f);
    // The numbers follow the order of arrival and not SDL's ids: 9001 came first and is 0, the
    // smaller 4242 is 1.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the first finger is also the mouse";

    Push(finger(SDL_FINGERMOTION, 4242, 0.6f, 0.5f));
    Push(finger(SDL_FINGERUP, 9001, 0.25f, 0.75f));
    window_.PumpEvents();
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // A lifted finger stays in the list for the frame that reports Ended and is dropped by the
    // next one. What was touch 1 then moves to index 0 but keeps fingerId 1, so an index does not
    // identify a finger.
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

    // A new finger takes the lowest free number again.
    Push(finger(SDL_FINGERDOWN, 777, 0.1f, 0.1f));
    window_.PumpEvents();
    Step();
    bool zeroBack = false;
    // Searches the whole list, so the test does not depend on where the new finger is placed, only
    // on its getting number 0 and not 2.
    for (int i = 0; i < Input::touchCount(); ++i)
        zeroBack = zeroBack || Input::GetTouch(i).fingerId == 0;
    EXPECT_TRUE(zeroBack);
}

TEST_F(EventPump, KeysBackButtonAndFullScreenToggle) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const Case cases[] = {{SDLK_ESCAPE, KeyCode::Escape},  {SDLK_AC_BACK, KeyCode::Escape},
                          {SDLK_SPACE, KeyCode::Space},    {SDLK_w, KeyCode::W},
                          {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_F1, KeyCode::F1}};
    // Each key is released before the next case. The first two both map to Escape, and without the
    // release the second could not show a new press.
    for (const Case& c : cases) {
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.windowID = windowId_;
        // Only the key code is filled in and the scancode stays 0, so the key has to be recognised
        // by its code.
        down.key.keysym.sym = c.sdl;
        Push(down);
        window_.PumpEvents();
        Step();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << SDL_GetKeyName(c.sdl);
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        Push(up);
        window_.PumpEvents();
        Step();
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << SDL_GetKeyName(c.sdl);
    }

    EXPECT_FALSE(Screen::fullScreen());
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.windowID = windowId_;
    f11.key.keysym.sym = SDLK_F11;
    Push(f11);
    window_.PumpEvents();
    Step();
    // The window acts on F11 itself, yet the key press still reaches the game.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F11));
    EXPECT_TRUE(Screen::fullScreen()) << "F11 asks for full screen";
}

TEST_F(EventPump, TheMouseBackButtonIsTheBackKeyAndNoClick) {
    SDL_Event down = Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    down.button.button = SDL_BUTTON_X1;
    Push(down);
    window_.PumpEvents();
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    SDL_Event up = Mouse(SDL_MOUSEBUTTONUP, 100, 200);
    up.button.button = SDL_BUTTON_X1;
    Push(up);
    window_.PumpEvents();
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(EventPump, FocusMinimiseAndCloseReachTheEngine) {
    GameObject::Create("Listener")->AddComponent<Listener>();
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // The window is not really minimised; the event alone must bring about the pause.
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));  // told once
    window_.PumpEvents();
    EXPECT_FALSE(Application::isFocused());
    EXPECT_TRUE(Application::isPaused());
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    window_.PumpEvents();
    // Compared without a Step, so the components must have been called during PumpEvents. The
    // second minimising adds no second "pause".
    EXPECT_EQ(notes, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(Application::isFocused());

    EXPECT_FALSE(Application::quitRequested());
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    window_.PumpEvents();
    EXPECT_TRUE(Application::quitRequested());
}

// A record of play hears what the window hands the game besides input, in the order handed over:
// the focus lost, one pause for the minimising, its end and the screen as restored, the focus
// back, a new size, and the close.
TEST_F(EventPump, TheObserverHearsFocusPauseSizeAndQuitInOrder) {
    std::vector<std::string> heard;
    // The type needs its namespace here because the fixture's WindowEvent method hides the plain
    // name.
    window_.SetEventObserver([&](const engine::WindowEvent& e) {
        switch (e.kind) {
            case engine::WindowEvent::Kind::Focus:
                heard.push_back(e.on ? "focus" : "blur");
                break;
            case engine::WindowEvent::Kind::Pause:
                heard.push_back(e.on ? "pause" : "resume");
                break;
            case engine::WindowEvent::Kind::Resize:
                // Holds only if Screen already has the new size when the observer is called, so an
                // observer may read it there.
                EXPECT_EQ(e.width, Screen::width());
                EXPECT_EQ(e.height, Screen::height());
                heard.push_back("size");
                break;
            case engine::WindowEvent::Kind::FullScreen:
                heard.push_back("full screen");
                break;
            case engine::WindowEvent::Kind::Quit:
                heard.push_back("quit");
                break;
        }
    });
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    window_.PumpEvents();
    EXPECT_EQ(heard, (std::vector<std::string>{"blur", "pause", "resume", "size", "focus", "size", "quit"}));
    // The observer refers to the local `heard`, while window_ lives on into TearDown. It has to be
    // taken off before this test returns.
    window_.SetEventObserver({});
}

// A window showing a replay keeps its own input, focus and size from the game; it still stops
// drawing while minimised, and its close still quits.
TEST_F(EventPump, APlaybackWindowHandsTheGameNothingButTheQuit) {
    GameObject::Create("Listener")->AddComponent<Listener>();
    window_.SetPlaybackOnly(true);
    std::vector<std::string> heard;
    // Notes any kind of event, so the empty list below rules out every one of them up to that
    // point. The close is pushed after that check.
    window_.SetEventObserver([&](const engine::WindowEvent&) { heard.push_back("event"); });
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    window_.PumpEvents();
    Step();
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The mouse would otherwise also appear as touch 0, so both ways into the input are checked.
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Application::isFocused());
    EXPECT_FALSE(Application::isPaused());
    // Here the window's visibility and the game's pause part: the window knows it is out of sight
    // while the game is not told.
    EXPECT_FALSE(window_.visible());
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    window_.PumpEvents();
    EXPECT_TRUE(window_.visible());
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(Application::quitRequested());
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    window_.PumpEvents();
    EXPECT_TRUE(Application::quitRequested());
    window_.SetEventObserver({});
    window_.SetPlaybackOnly(false);
}
