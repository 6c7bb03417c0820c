/*
 * Keeps a renderer's materials, overrides and blob shadow in step with the render system. system_
 * is set from OnEnable until LeaveRenderSystem; setters store their value at once and tell the
 * system or the hooks only while it is set, so a change made while disabled is just stored.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"

namespace engine {

Renderer::~Renderer() = default;

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    // The new front material may be shared, so material() must copy again before handing it out.
    ownsFirstMaterial_ = false;
    if (system_ != nullptr) OnMaterialsChanged();
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
    } else {
        materials_.front() = std::move(material);
    }
    ownsFirstMaterial_ = false;
    if (system_ != nullptr) OnMaterialsChanged();
}

Material* Renderer::material() {
    if (materials_.empty() || materials_.front() == nullptr) return nullptr;
    if (!ownsFirstMaterial_) {
        // The copy takes the shared one's slot, so later calls return it without copying again.
        materials_.front() = std::make_shared<Material>(*materials_.front());
        ownsFirstMaterial_ = true;
        if (system_ != nullptr) OnMaterialsChanged();
    }
    return materials_.front().get();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const {
    block = properties_;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    properties_ = block;
    if (system_ != nullptr) OnPropertiesChanged();
}

void Renderer::setBlobShadow(bool on) {
    if (on == blobShadow_) return;
    blobShadow_ = on;
    if (system_ == nullptr) return;
    if (on) {
        system_->AddBlobShadow(*this);
    } else {
        system_->RemoveBlobShadow(*this);
    }
}

void Renderer::OnEnable() {
    RenderSystem& system = Engine::Current().GetSystem<RenderSystem>();
    system_ = &system;
    if (blobShadow_) system.AddBlobShadow(*this);
    OnRegister(system);
}

void Renderer::OnDisable() {
    LeaveRenderSystem();
}

void Renderer::LeaveRenderSystem() {
    if (system_ == nullptr) return;
    RenderSystem* system = system_;
    // Asked for even when blobShadow_ is false. system_ is cleared last, so OnUnregister can still
    // use renderSystem(); a second call finds null and returns.
    system->RemoveBlobShadow(*this);
    OnUnregister(*system);
    system_ = nullptr;
}

}  // namespace engine
