/*
 * Opens windows on layers and brings put-aside ones back. Two lists of weak references carry the
 * state: open_ in opening order, and stack_ with the mode and parameters needed to open a window
 * again. OpenWindow prepares the window and calls its Open, which reports back through
 * WindowOpened; Close reports through WindowClosing and, after a regular close,
 * ReopenLatestSingle. Both lists can change inside these calls, so loops that close windows walk
 * copies.
 */
#include "game/ui/WindowManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "game/ui/GameUI.h"
#include "game/ui/Window.h"

namespace game {

std::vector<Window*> WindowManager::OpenWindows() const {
    std::vector<Window*> windows;
    for (const auto& ref : open_)
        if (Window* w = ref.get(); w != nullptr && w->isOpened()) windows.push_back(w);
    return windows;
}

Window* WindowManager::TopWindow() const {
    // The newest is at the back; the search follows opening order, not layers.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (Window* w = it->get(); w != nullptr && w->isOpened()) return w;
    return nullptr;
}

int WindowManager::CurrentLayer() const {
    int layer = -1;
    for (Window* w : OpenWindows())
        layer = std::max(layer, w->layer());
    return layer;
}

bool WindowManager::IsStacked(const Window& window) const {
    return std::any_of(stack_.begin(), stack_.end(),
                       [&](const StackEntry& e) { return e.window.get() == &window; });
}

int WindowManager::stackSize() const {
    return static_cast<int>(std::count_if(stack_.begin(), stack_.end(),
                                          [](const StackEntry& e) { return e.window.get() != nullptr; }));
}

void WindowManager::RemoveFromStack(const Window* window) {
    // Entries whose window is gone are swept out along the way.
    std::erase_if(stack_, [window](const StackEntry& e) { return e.window.get() == window || !e.window; });
}

bool WindowManager::PlaceOnLayer(Window& window, int layer) {
    GameUI* ui = GameUI::Instance();
    const int count = ui != nullptr ? ui->windowLayerCount() : 0;
    if (count == 0) {
        engine::Log::Error("[ERROR] No window layer to open the window on: " + window.name());
        return false;
    }
    // With 3 layers the valid ones are 0 to 2, so a request for 3 lands on 2.
    if (layer > count - 1) {
        engine::Log::Error("[ERROR] Window layer " + std::to_string(layer) +
                           " overflow. Setting it to the max available one: " + std::to_string(count - 1));
        layer = count - 1;
    }
    window.layer_ = layer;
    ui->KeepWindowLayersOnTop();
    engine::Transform* parent = ui->WindowLayer(layer);
    if (window.transform()->parent() != parent) window.transform()->SetParent(parent, false);
    // The last child draws over its siblings: the newest window of a layer is on top.
    window.transform()->SetAsLastSibling();
    return true;
}

bool WindowManager::OpenWindow(Window& window, const std::string& sourceForAnalytics, WindowOpenModes mode,
                               const GenericDataContainer& parameters, bool addToStack, bool playSound,
                               bool playAnimation) {
    if (window.isOpened()) {
        engine::Log::Warning("[WARNING] Can't open the window: " + window.name() +
                             " twice. Check you are not subscribing to a button multiple times.");
        return false;
    }
    GameUI* ui = GameUI::Instance();
    if (ui == nullptr) {
        engine::Log::Error("[ERROR] No GameUI to open the window: " + window.name());
        return false;
    }
    // Checked before anything changes, so a window that cannot be shown closes no other.
    if (ui->windowLayerCount() == 0) {
        engine::Log::Error("[ERROR] No window layer to open the window on: " + window.name());
        return false;
    }
    // Asked before any other window is closed: a refusal leaves the layers, the stack and the open
    // windows to this point untouched.
    if (!window.Initialize(mode, parameters, false)) {
        engine::Log::Error("[ERROR] Something went wrong initializing the window: " + window.name());
        return false;
    }
    if (mode == WindowOpenModes::Single) {
        // Put aside, not forgotten: each comes back when this one is closed by the player.
        std::vector<Window*> stacked;
        for (const StackEntry& e : stack_)
            if (Window* w = e.window.get(); w != nullptr && w != &window && w->isOpened())
                stacked.push_back(w);
        // Closing raises Closed, and a listener may already have closed a later window of the
        // list, hence the second check. AddedToStack keeps each entry in the stack.
        for (Window* w : stacked)
            if (w->isOpened()) w->Close(WindowCloseModes::AddedToStack, playAnimation);
    }
    // Measured after the closing above. With windows open on layers 0 and 1, Overlay gives 2 and
    // the other modes 1; with none open, -1 leads to 0 in every mode.
    const int current = CurrentLayer();
    const int layer = mode == WindowOpenModes::Overlay ? current + 1 : std::max(current, 0);
    if (!PlaceOnLayer(window, layer)) return false;
    if (addToStack) {
        // One entry per window: adding it again moves it to the top with its new mode and
        // parameters.
        RemoveFromStack(&window);
        stack_.push_back(StackEntry{&window, mode, parameters});
    }
    return window.Open(sourceForAnalytics, playSound, playAnimation);
}

void WindowManager::CloseAllWindows(bool withAnimation) {
    // Emptied first, so a regular close made by a listener meanwhile finds none of these entries
    // to bring back.
    stack_.clear();
    for (Window* w : OpenWindows())
        if (w->isOpened()) w->Close(WindowCloseModes::NonUserControlled, withAnimation);
    open_.clear();
}

void WindowManager::WindowOpened(Window* window) {
    std::erase_if(open_, [window](const engine::WeakRef<Window>& r) { return r.get() == window || !r; });
    open_.push_back(window);
}

void WindowManager::WindowClosing(Window* window, WindowCloseModes mode) {
    std::erase_if(open_, [window](const engine::WeakRef<Window>& r) { return r.get() == window || !r; });
    // A window put aside keeps its entry, which ReopenLatestSingle reads later.
    if (mode != WindowCloseModes::AddedToStack) RemoveFromStack(window);
}

// Say A, then B, were opened as stacked Single windows: A was put aside and the stack holds A, B.
// The player closes B, its entry goes, and A is opened again without sound. Entries of other modes
// are passed over.
void WindowManager::ReopenLatestSingle() {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        Window* w = it->window.get();
        if (w == nullptr || it->mode != WindowOpenModes::Single) continue;
        // Still open when, for instance, only an overlay above it was closed: it is refreshed with
        // its stacked parameters instead.
        if (w->isOpened()) {
            w->Initialize(it->mode, it->parameters, true);
            return;
        }
        // Copied: opening rewrites the stack that holds them.
        const WindowOpenModes mode = it->mode;
        const GenericDataContainer parameters = it->parameters;
        OpenWindow(*w, w->lastOpenSource(), mode, parameters, false, false, true);
        return;
    }
}

}  // namespace game
