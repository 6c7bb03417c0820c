// The base of the screen's touch areas: the main camera they see the world through, and the
// picking ray from that camera through the pointer.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

namespace game {

class GestureDetectionBase : public engine::Component {
  public:
    // Takes the main camera.
    void Start() override;

    // From the camera through the pointer's screen position; a ray from the origin along +Z when
    // there is no camera.
    engine::Ray CameraRay() const;
    // Casts CameraRay() up to the camera's far clipping distance against the layers of
    // `layerMask`; false (and `hit` untouched) without a camera or a hit.
    bool CurrentlyHitting(engine::RaycastHit& hit, int layerMask) const;

    engine::WeakRef<engine::Camera> _mainCamera;
};

}  // namespace game
