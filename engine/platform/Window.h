// The game's window: an SDL2 window with an OpenGL 3.3 core (or OpenGL ES 3.0) context, and the
// event pump that turns the platform's events into the engine's input, screen size, focus, pause
// and quit. Without a display (HasDisplay false) callers run headless instead.
//
// Each frame: PumpEvents, Engine::Step (which draws through the attached backend), SwapBuffers;
// FrameLoop runs that turn at the display's pace and idles while the window cannot be seen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

struct SDL_Window;
union SDL_Event;

namespace engine {

class RenderBackend;
class RenderSystem;

struct WindowOptions {
    int width = 540;  // pixels (portrait phone shape by default)
    int height = 960;
    std::string title = "Quarry Swarm";
    bool resizable = true;
    bool fullScreen = false;
    bool vsync = true;
    // An OpenGL ES 3.0 context instead of OpenGL 3.3 core, as a phone would give.
    bool openGLES = false;
    bool hidden = false;
};

// What the window told the game besides input, as a record of play keeps it.
struct WindowEvent {
    enum class Kind : uint8_t { Focus, Pause, Resize, FullScreen, Quit };
    Kind kind = Kind::Focus;
    bool on = false;  // focused, paused, full screen
    int width = 0;    // the drawable, for a resize
    int height = 0;
    float dpi = 0;
};

class Window {
  public:
    // Whether a window can be opened here: SDL's video starts on a real display driver.
    static bool HasDisplay();

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and its context and makes the context current. False (with an error in
    // the log) when either cannot be created; the window is then closed.
    bool Open(const WindowOptions& options = {});
    // Hands the render system back its null backend if it still draws here, then closes.
    void Close();
    bool isOpen() const { return window_ != nullptr; }
    bool openGLES() const { return openGLES_; }

    // Creates the OpenGL backend for this context and gives it to `system`.
    bool AttachRenderer(RenderSystem& system);

    // Handles every pending event: pointer, touch and keys into Input; resizes into Screen; focus
    // to the running engine, and a pause while the window is minimised or hidden; close to
    // Application::Quit. Applies a full screen request made through Screen. F11 toggles full
    // screen.
    void PumpEvents();
    // Blocks until an event arrives or `milliseconds` pass, and handles that event as PumpEvents
    // does; the ones queued behind it wait for the next PumpEvents.
    void WaitForEvent(int milliseconds);
    // Hears each focus change, pause, screen size, full screen switch and quit the window hands
    // the game, as it hands it over.
    void SetEventObserver(std::function<void(const WindowEvent&)> observer) {
        observer_ = std::move(observer);
    }
    // While on, the window keeps its input, focus, pause and size from the game, which is being
    // handed a record's instead; a close still quits, and a minimised window is still not drawn.
    void SetPlaybackOnly(bool on) { playbackOnly_ = on; }
    // Shows the frame just drawn.
    void SwapBuffers();

    // Neither minimised nor hidden, as the events pumped so far tell.
    bool visible() const { return window_ != nullptr && !minimized_ && !hidden_; }
    // Whether the swap was granted to wait for the display's vertical blank.
    bool vsync() const { return vsync_; }
    void SetVsync(bool vsync);
    // The display's refresh rate in hertz; 0 when it does not say.
    int refreshRate() const;

    bool fullScreen() const;
    void SetFullScreen(bool fullScreen);
    // Size of the drawable in pixels (can exceed the window size on high-density displays).
    int drawableWidth() const;
    int drawableHeight() const;

  private:
    void HandleEvent(const SDL_Event& event);
    void HandlePlaybackEvent(const SDL_Event& event);
    void UpdateScreen();
    // Window coordinates (top-left origin) to engine pixels (bottom-left origin, y up).
    void ToPixels(float x, float y, float& outX, float& outY) const;
    int FingerIndex(int64_t sdlFinger, bool create);
    void CancelTouches();
    // Tells the engine of a pause when the window stops being visible and of the end of it when
    // it is visible again, once each way.
    void SetVisibility(bool minimized, bool hidden);
    void Tell(const WindowEvent& event) const {
        if (observer_) observer_(event);
    }

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool openGLES_ = false;
    bool vsync_ = false;
    bool minimized_ = false;
    bool hidden_ = false;
    // The engine was told of a pause because the window could not be seen.
    bool pauseSent_ = false;
    bool playbackOnly_ = false;
    // SDL's finger ids are large and arbitrary; the engine numbers fingers from 0, the first being
    // the one that also moves the mouse.
    std::unordered_map<int64_t, int> fingers_;
    RenderSystem* attachedSystem_ = nullptr;
    RenderBackend* attachedBackend_ = nullptr;
    std::function<void(const WindowEvent&)> observer_;
};

}  // namespace engine
