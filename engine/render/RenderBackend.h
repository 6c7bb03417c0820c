// The one thin graphics layer every drawing goes through. The render system gathers the scene
// into the plain records below and hands them to a backend; only a backend talks to a graphics
// API. Two exist: the null backend (records what it is asked to draw; tests, benchmarks, headless
// runs) and the OpenGL one.
//
// A frame is: BeginFrame; for each camera by depth, BeginCamera, its draws (the interface's panels
// in the world last), EndCamera; the screen-space quads of the interface; EndFrame. Spans are only valid
// during the call.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/Math.h"

namespace engine {

class Material;
class Mesh;
class Texture2D;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

struct FrameInfo {
    int width = 0;  // the drawable size, pixels
    int height = 0;
};

struct CameraState {
    Matrix4x4 view{1.0f};
    Matrix4x4 projection{1.0f};
    Vector3 position{0, 0, 0};
    Vector3 right{1, 0, 0};  // the camera's axes in world space, for billboards
    Vector3 up{0, 1, 0};
    Vector3 forward{0, 0, 1};
    Rect pixelRect;  // where on the drawable the camera draws, pixels from the bottom-left
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor;
    // The directional light (travel direction, unit length) and its colour times its intensity;
    // hasLight false leaves only the ambient colour.
    bool hasLight = false;
    Vector3 lightDirection{0, -1, 0};
    Color lightColor;
    Color ambientColor;
};

// One object's share of an instanced draw. Flags say which values override the material's.
struct InstanceData {
    Matrix4x4 model{1.0f};
    Color color;     // "_Color"
    Color emission;  // "_Emission"
    // x: "_HSV_S"; y, z, w: 1 where colour, emission and saturation override the material.
    Vector4 params{0, 0, 0, 0};
};

// Every object drawing one sub-mesh of one mesh with one material: a single draw call.
struct MeshBatch {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    std::span<const InstanceData> instances;
    // Identifies the batch across frames; while `version` stays the same the instances have not
    // changed, so a backend may keep them on the GPU. Version 0: assembled for this draw only.
    uint64_t batchId = 0;
    uint64_t version = 0;
};

// A round soft dark disc on the ground under an object.
struct BlobShadow {
    Vector3 center{0, 0, 0};
    float radius = 0.5f;
    float opacity = 0.5f;
};

struct LineDraw {
    std::span<const Vector3> points;  // world space
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor;
    Color endColor;
    const Material* material = nullptr;  // may be null: plain vertex colours
};

// A flat quad of the sprite's size in its local XY plane, facing -Z.
struct SpriteDraw {
    Matrix4x4 model{1.0f};  // size already applied
    Color color;
    const Texture2D* texture = nullptr;  // null: the plain colour
    bool flipX = false;
    bool flipY = false;
};

struct ParticleInstance {
    Vector3 position{0, 0, 0};  // world space
    float size = 1;             // world units across
    Color color;
};

struct ParticleDraw {
    std::span<const ParticleInstance> particles;
    const Texture2D* texture = nullptr;  // null: a soft round dot
    bool additive = false;
};

struct OutlinePart {
    const Mesh* mesh = nullptr;
    Matrix4x4 model{1.0f};
};

// An object's silhouette grown by `width` pixels of the drawable and drawn in `color` around it,
// softened over a further `blur` pixels. Only the part of the ring that stands in front of the
// scene already drawn shows, as if the ring were a collar at the object's own depth: an object in
// front hides it, the ground behind does not.
struct OutlineDraw {
    std::span<const OutlinePart> parts;
    Color color;
    float width = 1;
    float blur = 0;
};

// A flat convex quad of the interface: corners go around it (either way; a triangle repeats its
// last corner), each with its texture coordinate. It shows the texture (or a plain colour) tinted
// by `color` and faded by `opacity`.
template <class Point>
struct InterfaceQuad {
    std::array<Point, 4> corners{};
    std::array<Vector2, 4> uv{};
    Color color = Color::White();
    float opacity = 1;
    const Texture2D* texture = nullptr;
};

// A panel of a canvas in the world: corners in world space, seen through the camera and hidden
// by what stands in front of it.
using WorldQuad = InterfaceQuad<Vector3>;

// On the screen, over everything: corners in pixels from the bottom-left corner.
struct ScreenQuad : InterfaceQuad<Vector2> {
    // An upright rectangle showing the `uv` region of the texture.
    static ScreenQuad Rectangle(const Rect& rect, const Rect& uv = {0, 0, 1, 1});
    // The upright box around the corners.
    Rect Bounds() const;
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;

    virtual const char* name() const = 0;

    virtual void BeginFrame(const FrameInfo& frame) = 0;
    virtual void BeginCamera(const CameraState& camera) = 0;
    virtual void DrawMeshInstances(const MeshBatch& batch) = 0;
    virtual void DrawBlobShadows(std::span<const BlobShadow> shadows) = 0;
    virtual void DrawSprites(std::span<const SpriteDraw> sprites) = 0;
    virtual void DrawParticles(const ParticleDraw& particles) = 0;
    virtual void DrawLine(const LineDraw& line) = 0;
    virtual void DrawOutline(const OutlineDraw& outline) = 0;
    virtual void DrawWorldQuads(std::span<const WorldQuad> quads) = 0;
    virtual void EndCamera() = 0;
    virtual void DrawScreenQuads(std::span<const ScreenQuad> quads) = 0;
    virtual void EndFrame() = 0;

    // The colour buffer of the frame just drawn (call before the platform presents it) into
    // `into`, resized to the drawable. False when the backend has no pixels to give.
    virtual bool ReadPixels(Texture2D& into) = 0;
};

}  // namespace engine
