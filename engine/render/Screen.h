// The screen the game draws on: its size in pixels, its mode and density, as the platform reports
// them. Without a window it keeps a portrait phone size, so layout code behaves as on a device.
#pragma once

namespace engine {

class Screen {
  public:
    // Drawable size in pixels (default 540 x 960 until a window reports its own).
    static int width();
    static int height();
    // Asking for full screen takes effect at the platform's next event pump.
    static bool fullScreen();
    static void setFullScreen(bool fullScreen);
    // Dots per inch of the display; 0 when the platform does not know.
    static float dpi();

    // The platform's write access.
    struct StateWriter;
};

struct Screen::StateWriter {
    // Sizes below one pixel are raised to one.
    static void SetSize(int width, int height);
    static void SetFullScreen(bool fullScreen);
    static void SetDpi(float dpi);
    // Back to the window-less defaults.
    static void Reset();
};

}  // namespace engine
