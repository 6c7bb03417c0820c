// Frames played in a real window the way the game loop plays them (events, one step, the swap),
// with the last one read back before it is shown: what the window tests check is what a person
// would have seen on screen.
#pragma once

#include <gtest/gtest.h>

#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Texture2D.h"

namespace testing_support {

// `step` advances the engine by one frame; each fixture steps with its own frame time.
template <class StepFn>
engine::Texture2D PlayAndCapture(engine::Window& window, engine::RenderBackend& backend, int frames,
                                 StepFn step) {
    for (int i = 1; i < frames; ++i) {
        window.PumpEvents();
        step();
        window.SwapBuffers();
    }
    window.PumpEvents();
    step();
    engine::Texture2D image(1, 1);
    EXPECT_TRUE(engine::Screenshot::Capture(backend, image));
    window.SwapBuffers();
    return image;
}

}  // namespace testing_support
