/*
 * Hands the layer mask to the camera on the same object once, at Start, so later changes to
 * inputLayerMask do not reach it.
 */
#include "game/camera/CameraInputLayerMaskSetter.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace game {

void CameraInputLayerMaskSetter::Start() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (camera == nullptr) {
        engine::Log::Warning("[WARNING] CameraInputLayerMaskSetter on " + name() + " has no camera");
        return;
    }
    camera->setEventMask(static_cast<uint32_t>(inputLayerMask.value()));
}

}  // namespace game
