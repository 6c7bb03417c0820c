// The shop window: its gallery is opened and closed with it.
#pragma once

#include "engine/core/WeakRef.h"
#include "game/ui/Window.h"

namespace engine {
class GameObject;
}

namespace game {

class ShopWindow : public Window {
  public:
    // Scene data: the gallery's object, shown while the window is open.
    engine::WeakRef<engine::GameObject> m_uiGallery;

    bool Open(const std::string& sourceForAnalytics, bool playSound, bool playAnimation) override;
    bool Close(WindowCloseModes mode, bool animate) override;
};

}  // namespace game
