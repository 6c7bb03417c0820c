// The canvas of the promotional hand cursor: hidden at creation, a key fades it in or out.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/input/Input.h"
#include "game/core/SceneSingleton.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class HandCreativeCanvas : public SceneSingleton<HandCreativeCanvas> {
  public:
    // Seconds of scaled time.
    static constexpr float kFadeSeconds = 0.2f;

    engine::KeyCode m_keyInteraction = engine::KeyCode::Space;
    bool isShow = false;

    void Awake() override;
    void Update() override;

  private:
    engine::WeakRef<engine::CanvasGroup> _canvasGroup;
};

}  // namespace game
