/*
 * Shows, hides and moves the arrow, either at once or through tweens. Popping scales the pivot's
 * transform while sliding moves the component's own. Each animated call first kills the tweens on
 * the transform it is about to animate, so two of them never pull it in different directions.
 */
#include "game/tutorial/ArrowTutorial.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace game {

void ArrowTutorial::Awake() {
    Hide(false);
}

void ArrowTutorial::Display(bool animation) {
    engine::GameObject* pivot = pivotGO.get();
    if (pivot == nullptr) return;
    engine::Transform* picture = pivot->transform();
    if (!animation) {
        picture->setLocalScale(engine::Vector3(1, 1, 1));
        pivot->SetActive(true);
        return;
    }
    engine::Tweens::Kill(picture);
    // Shrunk before it is activated, so the picture does not flash at its old size.
    picture->setLocalScale(engine::Vector3(0, 0, 0));
    pivot->SetActive(true);
    engine::DOScale(*picture, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBounce);
}

void ArrowTutorial::Hide(bool animation) {
    engine::GameObject* pivot = pivotGO.get();
    if (pivot == nullptr) return;
    if (!animation) {
        pivot->SetActive(false);
        return;
    }
    engine::Transform* picture = pivot->transform();
    engine::Tweens::Kill(picture);
    // The object may be destroyed while it shrinks, so the callback holds a weak reference and
    // checks it. Deactivation waits for the end, as an inactive picture would not show the
    // animation.
    engine::WeakRef<engine::GameObject> hidden = pivot;
    engine::DOScale(*picture, 0.0f, kPopSeconds).SetEase(engine::Ease::InBounce).OnComplete([hidden] {
        if (engine::GameObject* still = hidden.get()) still->SetActive(false);
    });
}

void ArrowTutorial::SetPosition(engine::Vector3 pos, bool lerp) {
    engine::Vector3 destination = transform()->position();
    destination.x = pos.x;
    destination.z = pos.z;
    if (!lerp) {
        transform()->setPosition(destination);
        return;
    }
    engine::Tweens::Kill(transform());
    engine::DOMove(*transform(), destination, kMoveSeconds);
}

}  // namespace game
