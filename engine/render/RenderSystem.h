// The engine system that draws the frame (FramePhase::Render, once per frame after the late
// updates). Renderers, cameras, lights and outlines register themselves when enabled and leave
// when disabled, so a frame never walks the scene.
//
// Mesh renderers sharing a mesh, a sub-mesh and a material form one batch, drawn with one
// instanced call. A batch keeps every instance's matrix and overrides between frames; only the
// renderers that moved or changed since the last frame are refreshed, so still scenery costs
// nothing but the submission itself.
//
// The frame, for each enabled camera in ascending depth: opaque batches, blob shadows,
// transparent batches, sprites, particles, lines, outlines. Then the screen overlays' quads. The
// render phase first moves the particle systems on by the frame's scaled time.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/scene/Engine.h"

namespace engine {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;
class Outline;
class ParticleSystem;
class Renderer;
class InterfaceOverlay;
class SpriteRenderer;
struct RenderBatch;

class RenderSystem final : public EngineSystem {
  public:
    // Starts with the null backend; the platform swaps in the window's own.
    RenderSystem();
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void RunPhase(FramePhase phase) override;
    // Draws one frame now, without moving particles.
    void Render();
    // Advances every registered particle system by `seconds` of scaled time.
    void SimulateParticles(float seconds);

    // Null puts the null backend back.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }
    // With drawing off the render phase still moves particles but submits nothing.
    bool renderingEnabled() const { return renderingEnabled_; }
    void setRenderingEnabled(bool enabled) { renderingEnabled_ = enabled; }

    // Enabled cameras, in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    // The light the scene is lit by: the first enabled one, or null.
    Light* mainLight() const { return lights_.empty() ? nullptr : lights_.front(); }
    int batchCount() const { return static_cast<int>(batchOrder_.size()); }
    int meshRendererCount() const { return meshRendererCount_; }

    // The interface's drawing. An overlay must be removed before it goes.
    void AddOverlay(InterfaceOverlay* overlay);
    void RemoveOverlay(InterfaceOverlay* overlay);
    // A quad for the next frame only, drawn over the overlays'.
    void QueueScreenQuad(const ScreenQuad& quad) { queuedQuads_.push_back(quad); }

  private:
    friend class Camera;
    friend class Light;
    friend class LineRenderer;
    friend class MeshRenderer;
    friend class Outline;
    friend class ParticleSystem;
    friend class Renderer;
    friend class SpriteRenderer;

    struct BatchKey {
        const void* mesh;
        int subMesh;
        const void* material;
        friend bool operator==(const BatchKey&, const BatchKey&) = default;
    };
    struct BatchKeyHash {
        size_t operator()(const BatchKey& k) const;
    };

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    void AddLight(Light& light);
    void RemoveLight(Light& light);
    void AddOutline(Outline& outline);
    void RemoveOutline(Outline& outline);
    void AddLine(LineRenderer& line);
    void RemoveLine(LineRenderer& line);
    void AddSprite(SpriteRenderer& sprite);
    void RemoveSprite(SpriteRenderer& sprite);
    void AddParticleSystem(ParticleSystem& particles);
    void RemoveParticleSystem(ParticleSystem& particles);
    void AddBlobShadow(Renderer& renderer);
    void RemoveBlobShadow(Renderer& renderer);

    void AddMeshRenderer(MeshRenderer& renderer);
    void RemoveMeshRenderer(MeshRenderer& renderer);
    // After a change of mesh or materials: the renderer moves to its new batches.
    void RebuildSlots(MeshRenderer& renderer);
    // After a move or new overrides: refreshed at the next frame.
    void MarkDirty(MeshRenderer& renderer, bool properties = false);
    void BuildSlots(MeshRenderer& renderer);
    void ClearSlots(MeshRenderer& renderer);
    void FlushDirty();

    CameraState BuildCameraState(const Camera& camera) const;
    void SubmitBatch(const RenderBatch& batch, uint32_t mask);
    void DrawCamera(const Camera& camera);

    std::unique_ptr<RenderBackend> backend_;
    bool renderingEnabled_ = true;

    std::unordered_map<BatchKey, std::unique_ptr<RenderBatch>, BatchKeyHash> batches_;
    std::vector<RenderBatch*> batchOrder_;  // creation order, which is the draw order
    uint64_t nextBatchId_ = 1;
    std::vector<MeshRenderer*> dirty_;  // null where a renderer left before its refresh
    int meshRendererCount_ = 0;

    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Outline*> outlines_;
    std::vector<LineRenderer*> lines_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<Renderer*> blobRenderers_;
    std::vector<InterfaceOverlay*> overlays_;
    std::vector<ScreenQuad> queuedQuads_;

    // Scratch buffers, kept between frames so a frame does not allocate.
    std::vector<Camera*> cameraOrder_;
    std::vector<InstanceData> filtered_;
    std::vector<BlobShadow> shadows_;
    std::vector<SpriteDraw> spriteDraws_;
    std::vector<std::pair<float, size_t>> spriteOrder_;
    std::vector<std::vector<ParticleInstance>> particleDraws_;
    std::vector<Vector3> linePoints_;
    std::vector<OutlinePart> outlineParts_;
    std::vector<WorldQuad> worldQuads_;
    std::vector<ScreenQuad> screenQuads_;
};

}  // namespace engine
