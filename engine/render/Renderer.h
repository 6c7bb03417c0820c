// The base of everything that draws an object: its materials and per-renderer overrides, its
// world bounds and its shadow flags. A renderer joins the render system when it is enabled on an
// active object and leaves it when disabled, so the system never walks the scene.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Component.h"

namespace engine {

class RenderSystem;

enum class ShadowCastingMode { Off, On };

class Renderer : public Component {
  public:
    ~Renderer() override;

    // The materials as shared with other renderers; entry i draws sub-mesh i (a renderer with
    // more materials than sub-meshes draws its last sub-mesh again with each extra one).
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first material, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its first material, made from the shared one on first use, so
    // changing it leaves the other renderers alone (which also takes this one out of their
    // batch). Null when the renderer has no material.
    Material* material();

    // Copies this renderer's overrides into `block` (replacing what it held) and back.
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    bool HasPropertyBlock() const { return !properties_.isEmpty(); }
    const MaterialPropertyBlock& propertyBlock() const { return properties_; }

    // World-space box around what this renderer draws.
    virtual Bounds bounds() const = 0;

    ShadowCastingMode shadowCastingMode() const { return shadowCasting_; }
    void setShadowCastingMode(ShadowCastingMode mode) { shadowCasting_ = mode; }
    // A round soft shadow on the ground under the object (at the foot of its bounds), the game's
    // stand-in for real shadows under machines and the avatar.
    bool blobShadow() const { return blobShadow_; }
    void setBlobShadow(bool on);
    // World units; 0 (the default) sizes the disc from the bounds.
    float blobShadowRadius() const { return blobShadowRadius_; }
    void setBlobShadowRadius(float radius) { blobShadowRadius_ = radius < 0 ? 0 : radius; }
    // 0 to 1.
    float blobShadowOpacity() const { return blobShadowOpacity_; }
    void setBlobShadowOpacity(float opacity) { blobShadowOpacity_ = math::Clamp01(opacity); }

    // Transparent things draw in ascending order, then back to front.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    // Registration with the render system; derived renderers hook in through OnRegister.
    void OnEnable() final;
    void OnDisable() final;

  protected:
    virtual void OnRegister(RenderSystem& system) = 0;
    virtual void OnUnregister(RenderSystem& system) = 0;
    // After the material list or the property block changed, while registered.
    virtual void OnMaterialsChanged() {}
    virtual void OnPropertiesChanged() {}
    // The system this renderer is registered with, or null.
    RenderSystem* renderSystem() const { return system_; }
    // Leaves the system. The engine disables a renderer before freeing it, but each final
    // renderer also calls this from its destructor, where its own OnUnregister still runs.
    void LeaveRenderSystem();

  private:
    friend class RenderSystem;

    std::vector<std::shared_ptr<Material>> materials_;
    bool ownsFirstMaterial_ = false;
    MaterialPropertyBlock properties_;
    ShadowCastingMode shadowCasting_ = ShadowCastingMode::On;
    bool blobShadow_ = false;
    float blobShadowRadius_ = 0;
    float blobShadowOpacity_ = 0.45f;
    int sortingOrder_ = 0;
    RenderSystem* system_ = nullptr;
    int blobIndex_ = -1;  // place in the system's blob shadow list
};

}  // namespace engine
