/*
 * Looks a window up by id in the registry of living windows, then hands it to the window manager,
 * which decides whether it opens. The registry also holds closed windows, so inactive objects are
 * found too. When ids repeat, the window made first under the root interface wins.
 */
#include "game/ui/WindowDirectory.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/ui/GameUI.h"
#include "game/ui/Window.h"
#include "game/ui/WindowManager.h"

namespace game {

Window* WindowDirectory::FindWindowById(std::string_view windowId) {
    GameUI* ui = GameUI::Instance();
    if (ui == nullptr) return nullptr;
    for (Window* w : Window::All()) {
        // A window stays registered until its destructor runs, so one already being destroyed has
        // to be passed over.
        if (w->nodeId() != windowId || w->isBeingDestroyed() || w->gameObject() == nullptr) continue;
        if (w->transform() == ui->transform() || w->transform()->IsChildOf(ui->transform())) return w;
    }
    return nullptr;
}

bool WindowDirectory::OpenWindowById(std::string_view windowId, Window*& window,
                                     const std::string& sourceForAnalytics, WindowOpenModes mode,
                                     const GenericDataContainer& parameters, bool addToStack, bool playSound,
                                     bool playAnimation) {
    window = nullptr;
    // Asked apart from the search, which would also give null here and blame the id.
    if (GameUI::Instance() == nullptr) {
        engine::Log::Error("[ERROR] No GameUI to open the window: " + std::string(windowId));
        return false;
    }
    window = FindWindowById(windowId);
    if (window == nullptr) {
        engine::Log::Error("[ERROR] No window with the id: " + std::string(windowId));
        return false;
    }
    return WindowManager::Instance()->OpenWindow(*window, sourceForAnalytics, mode, parameters, addToStack,
                                                 playSound, playAnimation);
}

}  // namespace game
