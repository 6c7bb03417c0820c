/*
 * Switches the gallery object on and off with the window, but only once the base open or close has
 * succeeded. The gallery goes off at once, even while the close animation still runs.
 */
#include "game/ui/ShopWindow.h"

#include "engine/scene/GameObject.h"

namespace game {

bool ShopWindow::Open(const std::string& sourceForAnalytics, bool playSound, bool playAnimation) {
    if (!Window::Open(sourceForAnalytics, playSound, playAnimation)) return false;
    if (engine::GameObject* gallery = m_uiGallery.get()) gallery->SetActive(true);
    return true;
}

bool ShopWindow::Close(WindowCloseModes mode, bool animate) {
    if (!Window::Close(mode, animate)) return false;
    if (engine::GameObject* gallery = m_uiGallery.get()) gallery->SetActive(false);
    return true;
}

}  // namespace game
