// A touch area: an invisible graphic (a full-screen one under the menu, say) whose press, release
// and tap are raised as scene events. It catches the pointer only where its graphic is hit, so
// anything drawn over it (a button, a window) takes the touch first.
#pragma once

#include "engine/core/SceneEvent.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventHandlers.h"

namespace game {

class UITouchAreaListener : public engine::Component,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler,
                            public engine::IPointerClickHandler {
  public:
    engine::SceneEvent<>& onPointerDown() { return onPointerDown_; }
    engine::SceneEvent<>& onPointerUp() { return onPointerUp_; }
    // A press and a release on the area without a drag.
    engine::SceneEvent<>& onTapped() { return onTapped_; }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

  private:
    engine::SceneEvent<> onPointerDown_;
    engine::SceneEvent<> onPointerUp_;
    engine::SceneEvent<> onTapped_;
};

}  // namespace game
