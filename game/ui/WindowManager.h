// Keeps the windows that are open, in the order they were opened, and the window stack: the
// windows that come back when the window opened over them in Single mode is closed by the player.
// It places each window on a layer of the root interface according to its open mode.
#pragma once

#include <string>
#include <vector>

#include "engine/core/WeakRef.h"
#include "game/core/Singleton.h"
#include "game/ui/GenericDataContainer.h"
#include "game/ui/WindowModes.h"

namespace game {

class Window;

class WindowManager : public Singleton<WindowManager> {
  public:
    // Initialises and opens `window` in `mode` (see WindowOpenModes) with `parameters`; with
    // `addToStack` the window, its mode and its parameters join the top of the stack. Fails, with
    // a message, when the window is already open, when there is no root interface, or when the
    // window refuses its parameters.
    bool OpenWindow(Window& window, const std::string& sourceForAnalytics, WindowOpenModes mode,
                    const GenericDataContainer& parameters, bool addToStack, bool playSound,
                    bool playAnimation);

    // Closes every open window (NonUserControlled) and forgets the stack.
    void CloseAllWindows(bool withAnimation);

    // The most recently opened window that is still open, or null.
    Window* TopWindow() const;
    std::vector<Window*> OpenWindows() const;
    int openCount() const { return static_cast<int>(OpenWindows().size()); }
    // The highest layer an open window is on, -1 with none open.
    int CurrentLayer() const;
    // Whether `window` is recorded in the stack.
    bool IsStacked(const Window& window) const;
    int stackSize() const;

  private:
    friend class Window;
    struct StackEntry {
        engine::WeakRef<Window> window;
        WindowOpenModes mode;
        GenericDataContainer parameters;
    };

    void WindowOpened(Window* window);
    void WindowClosing(Window* window, WindowCloseModes mode);
    void ReopenLatestSingle();
    void RemoveFromStack(const Window* window);
    bool PlaceOnLayer(Window& window, int layer);

    std::vector<engine::WeakRef<Window>> open_;
    std::vector<StackEntry> stack_;
};

}  // namespace game
