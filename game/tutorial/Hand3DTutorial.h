// The hand picture on the interface canvas that stands over the tutorial follower's point: the
// point's viewport position times the canvas's reference size, the hand anchored at the canvas's
// bottom-left corner.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "game/core/Singleton.h"

namespace engine {
class Camera;
class CanvasScaler;
class RectTransform;
}  // namespace engine

namespace game {

class Hand3DTutorial : public Singleton<Hand3DTutorial> {
  public:
    engine::WeakRef<engine::CanvasScaler> canvasScaler;
    engine::WeakRef<engine::RectTransform> _rectTransformHand;
    // Taken at creation; asked for again while there is none.
    engine::WeakRef<engine::Camera> mainCam;

    // Moves the hand over the follower's point.
    void UpdatePosition();
    // Makes the scaler's reference size the canvas's real size in reference units when it matches
    // height (1) or width (0) exactly; other match values, and a screen with no area, leave it.
    void UpdateCanvasReferenceResolution();
    // The reference size that rule gives `reference` for a screen of `width` x `height` pixels; a
    // screen with no area keeps `reference`, so no aspect of 0 or infinity reaches the canvas.
    static engine::Vector2 ReferenceSizeFor(engine::Vector2 reference, float matchWidthOrHeight, int width,
                                            int height);
    // Shows or hides the hand picture.
    void SetHandVisible(bool visible);

    void Awake() override;
};

}  // namespace game
