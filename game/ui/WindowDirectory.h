// Finds the interface's windows by node id and opens them through the window manager; the game's
// own directory adds one operation per window it opens with that window's parameters.
#pragma once

#include <string>
#include <string_view>

#include "game/ui/GenericDataContainer.h"
#include "game/ui/WindowModes.h"

namespace game {

class Window;

class WindowDirectory {
  public:
    // The window whose node id is `windowId` among the living windows (open or not) of the root
    // interface, or null when there is none or no root interface.
    static Window* FindWindowById(std::string_view windowId);

    // Finds the window and opens it (WindowManager::OpenWindow). `window` is the window found
    // (even when it could not be opened), or null when there is none or the interface is not
    // available. Returns whether it opened.
    static bool OpenWindowById(std::string_view windowId, Window*& window,
                               const std::string& sourceForAnalytics, WindowOpenModes mode,
                               const GenericDataContainer& parameters, bool addToStack, bool playSound,
                               bool playAnimation);
};

}  // namespace game
