/*
 * Turns an SDL window, its GL context and SDL's event queue into calls on the engine. Open and
 * Close bracket the rest: a null window_ means closed, and PumpEvents, SwapBuffers and the size
 * queries then do nothing or give 0. PumpEvents and WaitForEvent pass each event to HandleEvent,
 * which feeds Input, updates Screen and reports focus, pause and quit to the observer just before
 * the engine or Application hears of them. During playback the events go to HandlePlaybackEvent
 * instead, which keeps only quitting and the visibility flags.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {

// Goes by the key's symbol, not its place on the keyboard, so W is the key that types w in the
// player's layout. Keys not listed give None, which HandleEvent does not pass on.
KeyCode MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // the device's back button
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_F1:
            return KeyCode::F1;
        case SDLK_F11:
            return KeyCode::F11;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_w:
            return KeyCode::W;
        case SDLK_a:
            return KeyCode::A;
        case SDLK_s:
            return KeyCode::S;
        case SDLK_d:
            return KeyCode::D;
        default:
            return KeyCode::None;
    }
}

// The engine numbers the buttons left 0, right 1, middle 2, while SDL has middle before right, so
// the numbers cannot be derived by subtracting one. Any other button gives -1 and its event is
// dropped.
int MapButton(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Events can be pumped while no engine is running; the change is then not passed on, nor kept for
// later.
void SendFocus(bool focused) {
    if (Engine::HasCurrent()) {
        Engine::Current().SendApplicationFocus(focused);
    }
}

void SendPause(bool paused) {
    if (Engine::HasCurrent()) {
        Engine::Current().SendApplicationPause(paused);
    }
}

}  // namespace

// Starts SDL's video only to learn which driver it picks, then undoes the start. SDL counts the
// starts of each subsystem, so a window that is already open keeps its video running through this
// call.
bool Window::HasDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // The dummy and offscreen drivers start anywhere but show nothing to a player: without a
    // display the game runs headless instead.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool real =
        driver != nullptr && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return real;
}

Window::~Window() {
    Close();
}

bool Window::Open(const WindowOptions& options) {
    // Opening twice closes the first window, so each start of the SDL subsystems below is matched
    // by one SDL_QuitSubSystem.
    if (window_ != nullptr) Close();
    // Touches arrive as finger events; the mouse events SDL makes up from them would count the
    // same finger twice, and the engine already lets touch 0 move the mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Lets Android's back button arrive as the key SDLK_AC_BACK, which MapKey turns into Escape,
    // instead of the system acting on it.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("[ERROR] Window: SDL video does not start: ") + SDL_GetError());
        return false;
    }
    // The attributes are global to SDL and are read when the window and context are created, so
    // they are set before both. The reset drops whatever an earlier Open or other code asked for.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.openGLES ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    // Asks for version 3.0 with OpenGL ES and 3.3 with the core profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.openGLES ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // A width or height of zero or less is raised to 1.
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, options.width), std::max(1, options.height), flags);
    if (window_ == nullptr) {
        Log::Error(std::string("[ERROR] Window: cannot create the window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        Log::Error(std::string("[ERROR] Window: cannot create an ") +
                   (options.openGLES ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context: " + SDL_GetError());
        // Undoes the steps above in reverse, so a failed Open leaves window_ null and isOpen
        // false, and a later Open can start afresh.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    openGLES_ = options.openGLES;
    // The context has to be current before SetVsync, since the swap interval applies to the
    // current context.
    SDL_GL_MakeCurrent(window_, context_);
    SetVsync(options.vsync);
    minimized_ = false;
    hidden_ = options.hidden;
    pauseSent_ = false;
    // Screen gets the state the window really has. PumpEvents compares the two, and a leftover
    // value in Screen would be taken for a request to switch.
    Screen::StateWriter::SetFullScreen(fullScreen());
    UpdateScreen();
    return true;
}

void Window::Close() {
    if (window_ == nullptr) return;
    // The backend's GPU objects belong to this context: give them up while it still exists.
    if (attachedSystem_ != nullptr && Engine::HasCurrent() &&
        Engine::Current().FindSystem<RenderSystem>() == attachedSystem_ &&
        &attachedSystem_->backend() == attachedBackend_) {
        attachedSystem_->SetBackend(nullptr);
    }
    attachedSystem_ = nullptr;
    attachedBackend_ = nullptr;
    // Ends the touches still held, so Input does not keep fingers down that can no longer report
    // their release.
    CancelTouches();
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // With nothing else of SDL running (sound, haptics), shut it down entirely, which also lets go
    // of its desktop-bus connection.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    Screen::StateWriter::Reset();
}

// Needs an open window. The context is made current first because the backend is created against
// the current context; when creation fails, the system keeps the backend it had.
bool Window::AttachRenderer(RenderSystem& system) {
    if (window_ == nullptr) {
        Log::Error("[ERROR] Window: no window to draw in");
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    std::unique_ptr<GLRenderBackend> backend = GLRenderBackend::Create();
    if (backend == nullptr) return false;
    Log::Info(std::string("Window: drawing with ") + backend->versionString());
    // Taken before the move below empties `backend`. The system owns the backend from then on;
    // this pointer only lets Close tell whether it is still in use.
    attachedBackend_ = backend.get();
    attachedSystem_ = &system;
    system.SetBackend(std::move(backend));
    return true;
}

void Window::SwapBuffers() {
    if (window_ != nullptr) SDL_GL_SwapWindow(window_);
}

void Window::WaitForEvent(int milliseconds) {
    if (window_ == nullptr) return;
    // The event is taken and handled here: waiting without taking it (a null event) leaves SDL's
    // end-of-poll marker ahead of it, and the next PumpEvents would stop there and miss it.
    SDL_Event event;
    // A wait of zero or less becomes 1 ms, so a negative number cannot turn into SDL's endless
    // wait. After a timeout `event` holds nothing and is not handled.
    if (SDL_WaitEventTimeout(&event, std::max(1, milliseconds)) != 0) HandleEvent(event);
}

void Window::SetVsync(bool vsync) {
    if (window_ == nullptr) return;
    if (!vsync) {
        SDL_GL_SetSwapInterval(0);
        vsync_ = false;
        return;
    }
    // Some drivers take the request without an error and keep not waiting: ask back.
    vsync_ = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
    if (!vsync_) Log::Info(std::string("Window: no vsync: ") + SDL_GetError());
}

// Gives 0 when closed, when SDL fails to report the mode, or when the mode has no rate, so callers
// must check before dividing by it.
int Window::refreshRate() const {
    if (window_ == nullptr) return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return std::max(0, mode.refresh_rate);
}

// SDL's desktop full screen flag contains the bit of the plain one, so this test covers both
// kinds.
bool Window::fullScreen() const {
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullScreen(bool fullScreen) {
    if (window_ == nullptr) return;
    if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("[WARNING] Window: full screen switch refused: ") + SDL_GetError());
    }
    // Read back from the window rather than taken from the argument. After a refused switch this
    // overwrites the request in Screen, which PumpEvents would otherwise try again on each call.
    Screen::StateWriter::SetFullScreen(this->fullScreen());
    Tell({WindowEvent::Kind::FullScreen, this->fullScreen()});
    UpdateScreen();
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    if (window_ != nullptr) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    if (window_ != nullptr) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// Copies the drawable's size and the display's density into Screen, then tells the observer. It
// runs after Screen is written, so the event carries the values the game will read. A density SDL
// cannot give is passed on as 0.
void Window::UpdateScreen() {
    if (window_ == nullptr) return;
    Screen::StateWriter::SetSize(drawableWidth(), drawableHeight());
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) dpi = 0;
    Screen::StateWriter::SetDpi(dpi);
    Tell({WindowEvent::Kind::Resize, false, Screen::width(), Screen::height(), dpi});
}

// Scales by drawable over window size, then turns y over. With a 540x960 window and a 1080x1920
// drawable both scales are 2, so the point (100, 200) becomes x = 200 and y = 1920 - 400 = 1520.
void Window::ToPixels(float x, float y, float& outX, float& outY) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = static_cast<float>(drawableWidth()) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(drawableHeight()) / static_cast<float>(std::max(1, wh));
    outX = x * sx;
    // SDL counts rows from the top; the engine from the bottom.
    outY = static_cast<float>(drawableHeight()) - y * sy;
}

// Gives the engine's number for an SDL finger, or -1 for an unknown one when `create` is false. If
// fingers 0 and 1 are down and 0 lifts, the next finger gets 0 again while the other stays 1.
int Window::FingerIndex(int64_t sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest number not in use, so a lone finger is always touch 0.
    int index = 0;
    while (
        std::any_of(fingers_.begin(), fingers_.end(), [index](const auto& f) { return f.second == index; }))
        ++index;
    fingers_.emplace(sdlFinger, index);
    return index;
}

// With the map emptied, later moves or releases of these fingers find no number and are ignored
// until they touch down anew.
void Window::CancelTouches() {
    for (const auto& [id, index] : fingers_)
        Input::Feed::TouchCancel(index);
    fingers_.clear();
}

// Joins the two reasons for not being seen into one pause. Minimised and then hidden sends a
// single pause; shown again while still minimised sends nothing; only the restore that follows
// ends the pause.
void Window::SetVisibility(bool minimized, bool hidden) {
    minimized_ = minimized;
    hidden_ = hidden;
    // The engine already knows the current state: visible with no pause sent, or not visible with
    // one sent.
    if (visible() == !pauseSent_) return;
    pauseSent_ = !visible();
    Tell({WindowEvent::Kind::Pause, pauseSent_});
    SendPause(pauseSent_);
}

void Window::PumpEvents() {
    if (window_ == nullptr) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        HandleEvent(event);
    // A full screen request made through Screen (or F11) takes effect here.
    if (!playbackOnly_ && Screen::fullScreen() != fullScreen()) SetFullScreen(Screen::fullScreen());
}

// Only the flags behind visible() change here. Neither the observer nor the engine is told, so the
// real window's state does not mix with the record being played.
void Window::HandlePlaybackEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING) Application::Quit();
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Application::Quit();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            break;
        default:
            break;
    }
}

void Window::HandleEvent(const SDL_Event& e) {
    if (playbackOnly_) return HandlePlaybackEvent(e);
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            Tell({WindowEvent::Kind::Quit});
            Application::Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Tell({WindowEvent::Kind::Pause, true});
            SendPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Tell({WindowEvent::Kind::Pause, false});
            SendPause(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // A resize from outside raises both events and so may report the same size twice;
                // a size change made by the program raises only SIZE_CHANGED, so both are needed.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateScreen();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Tell({WindowEvent::Kind::Focus, true});
                    SendFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Fingers lifted while away would never report their release.
                    CancelTouches();
                    Tell({WindowEvent::Kind::Focus, false});
                    SendFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetVisibility(true, hidden_);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    SetVisibility(false, hidden_);
                    // Maximising or restoring can change the drawable, so the size is read again.
                    UpdateScreen();
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    SetVisibility(minimized_, true);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    SetVisibility(minimized_, false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    Tell({WindowEvent::Kind::Quit});
                    Application::Quit();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEMOTION: {
            // Mouse events SDL derives from touches are skipped here too, whatever became of the
            // hint set in Open.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            float x, y;
            ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), x, y);
            Input::Feed::MouseMove({x, y});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // A mouse's back side button is the desktop's back gesture: the same as the back key.
            if (e.button.button == SDL_BUTTON_X1) {
                Input::Feed::Key(KeyCode::Escape, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            const int button = MapButton(e.button.button);
            if (button < 0) break;
            float x, y;
            ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), x, y);
            // The position goes in before the button, so the press counts at the place clicked
            // even if no motion event led there.
            Input::Feed::MouseMove({x, y});
            Input::Feed::MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With reversed scrolling SDL hands over negated amounts; multiplying by -1 restores
            // the wheel's own direction, so a flipped -1 is fed as 1.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::Feed::Scroll({flip * e.wheel.preciseX, flip * e.wheel.preciseY});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window, from the top-left.
            const float x = e.tfinger.x * static_cast<float>(drawableWidth());
            // Turned over to count from the bottom: on a 1080x1920 drawable a touch at (0.25,
            // 0.25) lands at x = 270 and y = 0.75 * 1920 = 1440.
            const float y = (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight());
            if (e.type == SDL_FINGERDOWN) {
                Input::Feed::TouchDown(FingerIndex(e.tfinger.fingerId, true), {x, y});
            } else {
                const int index = FingerIndex(e.tfinger.fingerId, false);
                // A finger without a number was cancelled earlier, or went down before events were
                // handled here; its moves and release have no touch to belong to.
                if (index < 0) break;
                if (e.type == SDL_FINGERMOTION) {
                    Input::Feed::TouchMove(index, {x, y});
                } else {
                    Input::Feed::TouchUp(index, {x, y});
                    // Frees the number for the next finger, after the release has been fed under
                    // it.
                    fingers_.erase(e.tfinger.fingerId);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats from a held key are dropped, so Input sees one press and one release.
            if (e.key.repeat != 0) break;
            const bool down = e.type == SDL_KEYDOWN;
            const KeyCode key = MapKey(e.key.keysym.sym);
            // Only records the wish in Screen; PumpEvents makes the switch after its queue is
            // drained. When WaitForEvent handled the key, that is the next PumpEvents. The key
            // itself is still fed to Input below.
            if (key == KeyCode::F11 && down) Screen::setFullScreen(!Screen::fullScreen());
            if (key != KeyCode::None) Input::Feed::Key(key, down);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
