// One turn of the windowed game loop at a time: the window's events, then either a frame at the
// display's pace or, while the window is minimised or hidden, a wait on the event queue. Game time
// stands still while nothing is drawn: the engine is not stepped, it was told of the pause, and
// the first frame back covers one frame's time, so nothing jumps on restore.
//
//     while (running) {
//         const auto dt = loop.BeginFrame();
//         if (!dt) continue;
//         engine.Step(*dt);
//         loop.EndFrame();
//     }
#pragma once

#include <optional>

#include "engine/platform/FramePacer.h"

namespace engine {

class Window;

class FrameLoop {
  public:
    // How long each turn blocks on the event queue while the window cannot be seen: short enough
    // that a quit asked from outside the event queue is seen within a blink.
    static constexpr int kDefaultIdleWaitMilliseconds = 100;

    // The pacer follows the window's vsync and the display's refresh rate.
    explicit FrameLoop(Window& window);

    void setIdleWaitMilliseconds(int milliseconds) { idleWaitMilliseconds_ = milliseconds; }
    FramePacer& pacer() { return pacer_; }

    // Handles the window's events. While the window is visible: the seconds the frame to draw now
    // covers (at Application::targetFrameRate when the display does not pace). Otherwise waits
    // for an event for up to the idle wait and returns nothing: no frame is drawn.
    std::optional<float> BeginFrame();
    // Shows the frame drawn, then waits until the next one is due.
    void EndFrame();

  private:
    Window& window_;
    FramePacer pacer_;
    int idleWaitMilliseconds_ = kDefaultIdleWaitMilliseconds;
};

}  // namespace engine
