// Draws a mesh with its materials at its object's pose. Renderers sharing a mesh and a material
// are drawn together in one instanced draw; each keeps its own matrix and its property-block
// values ("_Color", "_Emission", "_HSV_S") in that batch, refreshed only when it moves or its
// overrides change, so thousands of still blocks cost next to nothing per frame.
//
// The object's layer is read when the renderer is enabled, moved, or given new materials or
// overrides; a layer change alone reaches the cameras' culling masks at the next of these.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

namespace engine {

struct RenderBatch;

class MeshRenderer final : public Renderer, private TransformListener {
  public:
    ~MeshRenderer() override;

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh);

    Bounds bounds() const override;

  private:
    friend class RenderSystem;

    void OnRegister(RenderSystem& system) override;
    void OnUnregister(RenderSystem& system) override;
    void OnMaterialsChanged() override;
    void OnPropertiesChanged() override;
    void OnTransformMoved(Transform& transform) override;

    // Where this renderer's instances sit: one per drawn material.
    struct Slot {
        RenderBatch* batch = nullptr;
        uint32_t index = 0;
    };

    std::shared_ptr<Mesh> mesh_;
    std::vector<Slot> slots_;
    int dirtyIndex_ = -1;  // place in the system's list of renderers to refresh, or -1
    // Its overrides changed since the last refresh; a move alone only changes the matrix.
    bool propertiesDirty_ = false;
    bool listening_ = false;
};

}  // namespace engine
