// The inventory panel's "full" flash: the panel bounces and its label turns red for a moment,
// once for every machine that finds the inventory full.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "game/core/Singleton.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class InventoryCanvasFullAnimation : public Singleton<InventoryCanvasFullAnimation> {
  public:
    // Captures the label's colour, the one each flash returns to.
    void Awake() override;

    // Bounces the panel (the shared bounce, amplitude 0.2 over 0.15 s); fades the label to opaque
    // red over 0.5 s with out-quad easing and, once there, back to initialColor likewise. A later
    // call restarts the bounce but leaves earlier colour fades running, so overlapping flashes
    // each finish on their own.
    void Animate();

    // Scene data.
    engine::WeakRef<engine::RectTransform> inventoryRectTransform;
    engine::WeakRef<engine::Text> inventoryText;

    engine::Color initialColor = engine::Color::White();

    static constexpr float kBounceAmplitude = 0.2f;
    static constexpr float kBounceSeconds = 0.15f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr engine::Color kFullColor{1, 0, 0, 1};
};

}  // namespace game
