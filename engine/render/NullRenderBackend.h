// The backend that draws nothing and records what it was asked to draw: the statistics of the
// last frame. It serves tests, benchmarks and headless runs.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

struct RenderFrameStats {
    struct Batch {
        uint64_t meshId = 0;
        uint64_t materialId = 0;
        int subMesh = 0;
        int instances = 0;
    };
    struct Outline {
        Color color;
        float width = 0;
        float blur = 0;
        int parts = 0;
    };
    struct Line {
        std::vector<Vector3> points;
        bool loop = false;
    };

    int cameras = 0;
    // Every submission that would be one draw on a GPU: an instanced batch, a line, a sprite run,
    // a particle system, the blob shadows, an outline, the interface's world panels in a camera,
    // the interface quads.
    int drawCalls = 0;
    int instances = 0;  // mesh instances over every batch
    int blobShadows = 0;
    int sprites = 0;
    int particles = 0;
    int worldQuads = 0;  // over every camera
    int screenQuads = 0;
    std::vector<Batch> batches;
    std::vector<Outline> outlines;
    std::vector<Line> lines;

    void Clear();
};

class NullRenderBackend final : public RenderBackend {
  public:
    const char* name() const override { return "null"; }

    void BeginFrame(const FrameInfo& frame) override;
    void BeginCamera(const CameraState& camera) override;
    void DrawMeshInstances(const MeshBatch& batch) override;
    void DrawBlobShadows(std::span<const BlobShadow> shadows) override;
    void DrawSprites(std::span<const SpriteDraw> sprites) override;
    void DrawParticles(const ParticleDraw& particles) override;
    void DrawLine(const LineDraw& line) override;
    void DrawOutline(const OutlineDraw& outline) override;
    void DrawWorldQuads(std::span<const WorldQuad> quads) override;
    void EndCamera() override {}
    void DrawScreenQuads(std::span<const ScreenQuad> quads) override;
    void EndFrame() override;
    bool ReadPixels(Texture2D& into) override;

    // The last finished frame.
    const RenderFrameStats& stats() const { return done_; }
    int framesDrawn() const { return frames_; }
    const FrameInfo& lastFrame() const { return frame_; }
    // The last camera of the last frame.
    const CameraState& lastCamera() const { return camera_; }

  private:
    RenderFrameStats current_;
    RenderFrameStats done_;
    FrameInfo frame_;
    CameraState camera_;
    int frames_ = 0;
};

}  // namespace engine
