/*
 * Finds the main camera once at start and casts picking rays from it through the mouse position.
 */
#include "game/input/GestureDetectionBase.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace game {

void GestureDetectionBase::Start() {
    _mainCamera = engine::Camera::main();
}

engine::Ray GestureDetectionBase::CameraRay() const {
    const engine::Camera* camera = _mainCamera.get();
    if (camera == nullptr) return {};
    const engine::Vector2 pointer = engine::Input::mousePosition();
    return camera->ScreenPointToRay({pointer.x, pointer.y, 0});
}

bool GestureDetectionBase::CurrentlyHitting(engine::RaycastHit& hit, int layerMask) const {
    const engine::Camera* camera = _mainCamera.get();
    // Checked here as well as in CameraRay(), whose fallback ray without a camera could still hit
    // something in the world.
    if (camera == nullptr) return false;
    const engine::Ray ray = CameraRay();
    return engine::Physics::Raycast(ray.origin, ray.direction, hit, camera->farClipPlane(), layerMask);
}

}  // namespace game
