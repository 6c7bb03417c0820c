// A camera: how the world is projected onto the screen, and the conversions between world,
// viewport and screen points that picking and interface placement use.
//
// Spaces: the camera looks along its +Z with +Y up (left-handed, as everywhere in the engine).
// Screen points are pixels from the bottom-left corner of the screen; viewport points run from
// (0, 0) at the bottom-left to (1, 1) at the top-right of the camera's rectangle. In both, z is the
// distance in world units in front of the camera, measured along its forward axis.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera final : public Component {
  public:
    ~Camera() override;

    // The first enabled camera (in the order they were enabled) whose object is tagged
    // "MainCamera"; null when there is none.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static int allCamerasCount();

    // Vertical field of view in degrees, in (0, 179].
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);
    // World units; 0 < near < far.
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float distance);
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float distance);
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Half the view's height in world units, for orthographic cameras; > 0.
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size);

    // Width over height: from the camera's pixel rectangle unless set.
    float aspect() const;
    void setAspect(float aspect);
    void ResetAspect() { aspectOverride_ = 0; }

    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color color) { background_ = color; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    // Layers (bit n for layer n) this camera draws, and those whose objects receive pointer events
    // through it.
    uint32_t cullingMask() const { return cullingMask_; }
    void setCullingMask(uint32_t mask) { cullingMask_ = mask; }
    uint32_t eventMask() const { return eventMask_; }
    void setEventMask(uint32_t mask) { eventMask_ = mask; }
    // Cameras draw in ascending depth; later ones on top.
    float depth() const { return depth_; }
    void setDepth(float depth) { depth_ = depth; }

    // The part of the screen the camera draws to, as fractions of the screen (default all of it).
    Rect rect() const { return rect_; }
    void setRect(Rect viewport);
    // The same in pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Without dynamic resolution these equal the pixel size.
    int scaledPixelWidth() const { return pixelWidth(); }
    int scaledPixelHeight() const { return pixelHeight(); }

    // World to the camera's view space (the camera at the origin looking along +Z; its scale is
    // ignored) and view space to OpenGL clip space.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point (z is ignored), away from the camera.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderSystem;

    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    bool orthographic_ = false;
    float orthographicSize_ = 5;
    float aspectOverride_ = 0;
    Color background_{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    uint32_t cullingMask_ = 0xFFFFFFFFu;
    uint32_t eventMask_ = 0xFFFFFFFFu;
    float depth_ = 0;
    Rect rect_{0, 0, 1, 1};
    bool registered_ = false;
};

}  // namespace engine
