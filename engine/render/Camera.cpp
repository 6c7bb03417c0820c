/*
 * Converts points between world, viewport and screen space, and keeps the camera listed with the
 * render system while it is enabled. World points pass through the view and projection matrices to
 * viewport fractions, which the pixel rectangle turns into pixels. The way back uses no matrices:
 * it rebuilds the point from the view's half-height, the aspect and the transform. Matrices and
 * rectangles are worked out on each call, so they follow the current transform and screen size
 * without any refresh.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
void Refuse(const char* what, float value) {
    Log::Error(std::string("[ERROR] Camera: ") + what + " " + std::to_string(value) + " refused");
}
}  // namespace

Camera::~Camera() {
    // Still registered here means OnDisable has not run; the system's list holds plain pointers,
    // so the entry must go before the object does.
    if (registered_ && Engine::HasCurrent()) {
        if (RenderSystem* system = Engine::Current().FindSystem<RenderSystem>()) system->RemoveCamera(*this);
    }
}

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    RenderSystem* system = Engine::Current().FindSystem<RenderSystem>();
    if (system == nullptr) return nullptr;
    for (Camera* camera : system->cameras()) {
        if (camera->CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

int Camera::allCamerasCount() {
    if (!Engine::HasCurrent()) return 0;
    RenderSystem* system = Engine::Current().FindSystem<RenderSystem>();
    return system == nullptr ? 0 : static_cast<int>(system->cameras().size());
}

void Camera::OnEnable() {
    Engine::Current().GetSystem<RenderSystem>().AddCamera(*this);
    registered_ = true;
}

void Camera::OnDisable() {
    if (!registered_) return;
    if (RenderSystem* system = Engine::Current().FindSystem<RenderSystem>()) system->RemoveCamera(*this);
    registered_ = false;
}

void Camera::setFieldOfView(float degrees) {
    // Negating the accepted range also refuses NaN, since comparisons with NaN are false. A
    // refused value leaves the old one in place.
    if (!(degrees > 0 && degrees <= 179)) return Refuse("field of view", degrees);
    fieldOfView_ = degrees;
}

void Camera::setNearClipPlane(float distance) {
    // Checked against the current far plane, so order matters: going from 0.3 and 1000 to 2000 and
    // 5000 needs the far plane set first.
    if (!(distance > 0 && distance < far_)) return Refuse("near clip plane", distance);
    near_ = distance;
}

void Camera::setFarClipPlane(float distance) {
    if (!(distance > near_)) return Refuse("far clip plane", distance);
    far_ = distance;
}

void Camera::setOrthographicSize(float size) {
    if (!(size > 0)) return Refuse("orthographic size", size);
    orthographicSize_ = size;
}

void Camera::setAspect(float aspect) {
    if (!(aspect > 0)) return Refuse("aspect", aspect);
    aspectOverride_ = aspect;
}

float Camera::aspect() const {
    if (aspectOverride_ > 0) return aspectOverride_;
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

void Camera::setRect(Rect viewport) {
    // Clamp to the screen, keeping at least a sliver so the projection stays finite.
    const float x = math::Clamp01(viewport.x);
    const float y = math::Clamp01(viewport.y);
    // The size is cut to what is left beside the corner: x 0.75 with width 0.5 gives width 0.25.
    // The inner max keeps the upper bound from falling below 0.001 when x is 1, as std::clamp
    // requires.
    rect_ = {x, y, std::clamp(viewport.width, 0.001f, std::max(0.001f, 1 - x)),
             std::clamp(viewport.height, 0.001f, std::max(0.001f, 1 - y))};
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // At least one pixel each way, so ScreenToViewportPoint can divide by the size even when the
    // screen reports zero.
    return {rect_.x * w, rect_.y * h, std::max(1.0f, rect_.width * w), std::max(1.0f, rect_.height * h)};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    const Matrix4x4 cameraToWorld =
        glm::translate(Matrix4x4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(cameraToWorld);
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic_) {
        const float h = orthographicSize_;
        const float w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, near_, far_);
    }
    return glm::perspectiveLH_NO(fieldOfView_ * math::kDeg2Rad, aspect(), near_, far_);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * view;
    // On the camera's own plane the projection has no answer; report the centre rather than
    // dividing by zero.
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    // Maps clip -1..1 to viewport 0..1. The z comes from view space rather than clip depth, so it
    // is a world distance that ViewportToWorldPoint can take back; it is negative behind the
    // camera.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const float z = viewport.z;
    float halfH;
    if (orthographic_) {
        halfH = orthographicSize_;
    } else {
        // The visible half-height grows with distance: at 60 degrees and z = 10 it is 10 *
        // tan(30°), about 5.77. At z = 0 every viewport point falls on the camera's position.
        halfH = z * std::tan(fieldOfView_ * math::kDeg2Rad * 0.5f);
    }
    const float halfW = halfH * aspect();
    const Vector3 view{(viewport.x * 2 - 1) * halfW, (viewport.y * 2 - 1) * halfH, z};
    const Transform* t = transform();
    return t->position() + t->rotation() * view;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect r = pixelRect();
    return {(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // Replacing the caller's z with the near distance, which is above zero, keeps the perspective
    // direction below from being a zero vector.
    const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, near_});
    if (orthographic_) return Ray(onNear, transform()->forward());
    return Ray(onNear, onNear - transform()->position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
