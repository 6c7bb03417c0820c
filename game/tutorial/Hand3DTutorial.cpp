/*
 * Places a canvas picture over a point in the 3D scene. UpdatePosition projects the follower's
 * position to viewport fractions and scales them by the canvas reference size. That is correct
 * only if the reference size has the screen's proportions, which UpdateCanvasReferenceResolution
 * sets up; Awake runs it once, so a later change of screen size needs another call.
 */
#include "game/tutorial/Hand3DTutorial.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/Tutorial3DFollower.h"

namespace game {

void Hand3DTutorial::Awake() {
    mainCam = engine::Camera::main();
    UpdateCanvasReferenceResolution();
}

void Hand3DTutorial::UpdatePosition() {
    engine::RectTransform* hand = _rectTransformHand.get();
    engine::CanvasScaler* scaler = canvasScaler.get();
    if (hand == nullptr || scaler == nullptr) return;
    if (!mainCam) mainCam = engine::Camera::main();
    engine::Camera* camera = mainCam.get();
    if (camera == nullptr) return;
    Tutorial3DFollower* follower = Tutorial3DFollower::Instance();
    if (follower == nullptr) return;
    const engine::Vector3 viewport = camera->WorldToViewportPoint(follower->transform()->position());
    const engine::Vector2 reference = scaler->referenceResolution();
    // Viewport fractions run from 0 to 1, so (0.5, 0.25) on a 1920 x 1080 reference puts the hand
    // at (960, 270).
    hand->setAnchoredPosition({viewport.x * reference.x, viewport.y * reference.y});
}

void Hand3DTutorial::UpdateCanvasReferenceResolution() {
    engine::CanvasScaler* scaler = canvasScaler.get();
    if (scaler == nullptr) return;
    // The matched axis keeps its value and only the other is derived from it, so repeated calls do
    // not drift.
    scaler->setReferenceResolution(ReferenceSizeFor(scaler->referenceResolution(),
                                                    scaler->matchWidthOrHeight(), engine::Screen::width(),
                                                    engine::Screen::height()));
}

engine::Vector2 Hand3DTutorial::ReferenceSizeFor(engine::Vector2 reference, float matchWidthOrHeight,
                                                 int width, int height) {
    if (width <= 0 || height <= 0) {
        engine::Log::Warning("[WARNING] Hand3DTutorial keeps its canvas reference size: the screen is " +
                             std::to_string(width) + " x " + std::to_string(height));
        return reference;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // On a 1080 x 2400 screen the aspect is 0.45: matching height with a reference height of 1920
    // gives a width of 864, and matching width with a reference width of 1080 gives a height of
    // 2400.
    if (matchWidthOrHeight == 1.0f) return {aspect * reference.y, reference.y};
    if (matchWidthOrHeight == 0.0f) return {reference.x, reference.x / aspect};
    return reference;
}

void Hand3DTutorial::SetHandVisible(bool visible) {
    if (engine::RectTransform* hand = _rectTransformHand.get()) hand->gameObject()->SetActive(visible);
}

}  // namespace game
