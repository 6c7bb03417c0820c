// The OpenGL backend: draws the render system's batches on an OpenGL 3.3 core or OpenGL ES 3.0
// context, which must be current on this thread for the backend's whole life. It keeps meshes,
// textures and still batches on the GPU and uploads them again only when their version moves;
// what is not drawn for a while is released.
//
// No GL type appears here: the state lives behind a pointer.
#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

class GLRenderBackend final : public RenderBackend {
  public:
    // A backend for the current context, or null (with an error in the log) when the context is
    // too old or the shaders do not build.
    static std::unique_ptr<GLRenderBackend> Create();
    ~GLRenderBackend() override;
    GLRenderBackend(const GLRenderBackend&) = delete;
    GLRenderBackend& operator=(const GLRenderBackend&) = delete;

    const char* name() const override;
    // The context's own description, e.g. "OpenGL ES 3.2 Mesa 22.3.6".
    const std::string& versionString() const;
    bool openGLES() const;

    void BeginFrame(const FrameInfo& frame) override;
    void BeginCamera(const CameraState& camera) override;
    void DrawMeshInstances(const MeshBatch& batch) override;
    void DrawBlobShadows(std::span<const BlobShadow> shadows) override;
    void DrawSprites(std::span<const SpriteDraw> sprites) override;
    void DrawParticles(const ParticleDraw& particles) override;
    void DrawLine(const LineDraw& line) override;
    void DrawOutline(const OutlineDraw& outline) override;
    void DrawWorldQuads(std::span<const WorldQuad> quads) override;
    void EndCamera() override;
    void DrawScreenQuads(std::span<const ScreenQuad> quads) override;
    void EndFrame() override;
    bool ReadPixels(Texture2D& into) override;

    // GPU objects kept: meshes, textures, instance buffers (for tests of the cache).
    int cachedMeshCount() const;
    int cachedTextureCount() const;
    int cachedBatchCount() const;

    // Only Create can make the key, so only Create builds a backend.
    class Key {
        friend class GLRenderBackend;
        explicit Key() = default;
    };
    struct State;
    GLRenderBackend(Key key, std::unique_ptr<State> state);

  private:
    std::unique_ptr<State> state_;
};

}  // namespace engine
