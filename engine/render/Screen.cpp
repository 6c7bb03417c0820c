/*
 * Holds the screen's size, mode and density in one process-wide state that the getters read and
 * StateWriter fills.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;

struct ScreenState {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    bool fullScreen = false;
    float dpi = 0;
};

// Built on the first call, so it is ready even when another static initialiser asks for the
// screen.
ScreenState& S() {
    static ScreenState state;
    return state;
}
}  // namespace

int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
bool Screen::fullScreen() {
    return S().fullScreen;
}
void Screen::setFullScreen(bool fullScreen) {
    S().fullScreen = fullScreen;
}
float Screen::dpi() {
    return S().dpi;
}

void Screen::StateWriter::SetSize(int width, int height) {
    // Keeps both sides at least 1, so an aspect ratio never divides by zero.
    S().width = std::max(1, width);
    S().height = std::max(1, height);
}
void Screen::StateWriter::SetFullScreen(bool fullScreen) {
    S().fullScreen = fullScreen;
}
void Screen::StateWriter::SetDpi(float dpi) {
    S().dpi = std::max(0.0f, dpi);
}
void Screen::StateWriter::Reset() {
    S() = ScreenState{};
}

}  // namespace engine
