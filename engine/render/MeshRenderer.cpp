/*
 * Keeps the render system in step with one mesh renderer: a new mesh or new materials rebuild its
 * slots, while a move or changed overrides only mark it dirty, so the costlier rebuild is kept for
 * changes of what is drawn.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

MeshRenderer::~MeshRenderer() {
    LeaveRenderSystem();
}

void MeshRenderer::setMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    if (RenderSystem* system = renderSystem()) system->RebuildSlots(*this);
}

Bounds MeshRenderer::bounds() const {
    // Without a mesh the bounds are a zero-size box at the object's position.
    if (mesh_ == nullptr) return Bounds(transform()->position(), Vector3(0));
    return mesh_->bounds().Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::OnRegister(RenderSystem& system) {
    transform()->AddListener(this);
    listening_ = true;
    system.AddMeshRenderer(*this);
}

void MeshRenderer::OnUnregister(RenderSystem& system) {
    // The flag pairs the removal with the AddListener in OnRegister.
    if (listening_) {
        transform()->RemoveListener(this);
        listening_ = false;
    }
    system.RemoveMeshRenderer(*this);
}

void MeshRenderer::OnMaterialsChanged() {
    if (RenderSystem* system = renderSystem()) system->RebuildSlots(*this);
}

void MeshRenderer::OnPropertiesChanged() {
    if (RenderSystem* system = renderSystem()) system->MarkDirty(*this, true);
}

void MeshRenderer::OnTransformMoved(Transform& /*transform*/) {
    if (RenderSystem* system = renderSystem()) system->MarkDirty(*this);
}

}  // namespace engine
