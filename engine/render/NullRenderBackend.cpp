/*
 * Counts and records each submission of a frame instead of drawing it. BeginFrame empties the
 * working record, the camera and draw calls add to it, and EndFrame swaps it with the finished one
 * that stats() returns. Submissions with nothing to draw return before the counters, so drawCalls
 * counts only those with content.
 */
#include "engine/render/NullRenderBackend.h"

#include <utility>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

void RenderFrameStats::Clear() {
    cameras = drawCalls = instances = blobShadows = sprites = particles = worldQuads = screenQuads = 0;
    // Keep the capacity: a benchmark frame should not allocate.
    batches.clear();
    outlines.clear();
    lines.clear();
}

void NullRenderBackend::BeginFrame(const FrameInfo& frame) {
    frame_ = frame;
    current_.Clear();
}

void NullRenderBackend::BeginCamera(const CameraState& camera) {
    camera_ = camera;
    ++current_.cameras;
}

void NullRenderBackend::DrawMeshInstances(const MeshBatch& batch) {
    // An empty batch is no draw, and the null checks must come before the ids are read below.
    if (batch.instances.empty() || batch.mesh == nullptr || batch.material == nullptr) return;
    ++current_.drawCalls;
    current_.instances += static_cast<int>(batch.instances.size());
    current_.batches.push_back(
        {batch.mesh->id(), batch.material->id(), batch.subMesh, static_cast<int>(batch.instances.size())});
}

void NullRenderBackend::DrawBlobShadows(std::span<const BlobShadow> shadows) {
    if (shadows.empty()) return;
    ++current_.drawCalls;
    current_.blobShadows += static_cast<int>(shadows.size());
}

void NullRenderBackend::DrawSprites(std::span<const SpriteDraw> sprites) {
    if (sprites.empty()) return;
    ++current_.drawCalls;
    current_.sprites += static_cast<int>(sprites.size());
}

void NullRenderBackend::DrawParticles(const ParticleDraw& particles) {
    if (particles.particles.empty()) return;
    ++current_.drawCalls;
    current_.particles += static_cast<int>(particles.particles.size());
}

void NullRenderBackend::DrawLine(const LineDraw& line) {
    // A line needs two points to have a segment, so a single point counts as no draw, even for a
    // loop.
    if (line.points.size() < 2) return;
    ++current_.drawCalls;
    // The points are copied into the record, so it stays readable after the caller's own storage
    // changes.
    current_.lines.push_back({{line.points.begin(), line.points.end()}, line.loop});
}

void NullRenderBackend::DrawOutline(const OutlineDraw& outline) {
    if (outline.parts.empty()) return;
    ++current_.drawCalls;
    current_.outlines.push_back(
        {outline.color, outline.width, outline.blur, static_cast<int>(outline.parts.size())});
}

void NullRenderBackend::DrawWorldQuads(std::span<const WorldQuad> quads) {
    if (quads.empty()) return;
    ++current_.drawCalls;
    current_.worldQuads += static_cast<int>(quads.size());
}

void NullRenderBackend::DrawScreenQuads(std::span<const ScreenQuad> quads) {
    if (quads.empty()) return;
    ++current_.drawCalls;
    current_.screenQuads += static_cast<int>(quads.size());
}

void NullRenderBackend::EndFrame() {
    // Swapping copies no batches and leaves the older frame's vectors in current_, where the next
    // Clear empties them for reuse. Until the next EndFrame, stats() keeps showing this frame.
    std::swap(done_, current_);
    ++frames_;
}

bool NullRenderBackend::ReadPixels(Texture2D& /*into*/) {
    // There is no image to read, so the texture is left untouched.
    return false;
}

}  // namespace engine
