#include "engine/platform/FrameLoop.h"

#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"

namespace engine {

FrameLoop::FrameLoop(Window& window) : window_(window) {
    pacer_.SetDisplayPaced(window.vsync(), window.refreshRate());
}

std::optional<float> FrameLoop::BeginFrame() {
    window_.PumpEvents();
    if (!window_.visible()) {
        pacer_.Pause();
        window_.WaitForEvent(idleWaitMilliseconds_);
        return std::nullopt;
    }
    pacer_.SetTargetFrameRate(Application::targetFrameRate());
    const bool wasDisplayPaced = pacer_.displayPaced();
    const float seconds = pacer_.BeginFrame(FramePacer::Clock::now());
    if (wasDisplayPaced && !pacer_.displayPaced()) {
        // The swap does not wait although vsync was granted; without it, the sleeps to the grid
        // cannot end up queued behind a blank the driver starts waiting for later.
        Log::Info("Window: the display does not pace the frames; keeping to " +
                  std::to_string(pacer_.targetFrameRate()) + " frames per second");
        window_.SetVsync(false);
    }
    return seconds;
}

void FrameLoop::EndFrame() {
    window_.SwapBuffers();
    const FramePacer::Clock::duration wait = pacer_.WaitAfterFrame(FramePacer::Clock::now());
    if (wait > FramePacer::Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

}  // namespace engine
