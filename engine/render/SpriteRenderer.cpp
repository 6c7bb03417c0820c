/*
 * Turns a sprite's pose and size into a quad matrix and world bounds, and enters or leaves the
 * render system's sprites.
 */
#include "engine/render/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

SpriteRenderer::~SpriteRenderer() {
    LeaveRenderSystem();
}

Matrix4x4 SpriteRenderer::quadMatrix() const {
    // Size applies before the object's pose: 2 x 1 under scale 3 gives 6 x 3.
    return glm::scale(transform()->localToWorldMatrix(), Vector3(size_.x, size_.y, 1));
}

Bounds SpriteRenderer::bounds() const {
    return Bounds(Vector3(0), Vector3(1, 1, 0)).Transformed(quadMatrix());
}

void SpriteRenderer::OnRegister(RenderSystem& system) {
    system.AddSprite(*this);
}

void SpriteRenderer::OnUnregister(RenderSystem& system) {
    system.RemoveSprite(*this);
}

}  // namespace engine
