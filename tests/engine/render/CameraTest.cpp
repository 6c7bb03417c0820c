/*
 * Checks a camera's conversions between world, viewport and screen space, its refusal of bad
 * settings and its choice of main camera. Each test builds cameras through the fixture's
 * MakeCamera, and several expected values rest on that fixture's setup, such as a 540 by 960
 * screen. Points carry their depth in z, which lets a screen or viewport point be turned back into
 * one world point. The two helpers keep the geometry short: one compares vectors axis by axis, the
 * other follows a ray to the ground.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "tests/engine/render/RenderTestFixture.h"

using namespace engine;
using testing_support::RenderTest;

namespace {

// The tolerance applies to each axis by itself, not to the distance between the points. EXPECT
// rather than ASSERT lets all three axes report, and `what` tells which case failed.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Where a ray meets the ground plane y = 0.
Vector3 HitGround(const Ray& ray) {
    // Solves origin.y + t * direction.y = 0, so a ray from height 10 with direction.y -0.5 gives t
    // = 20. The ray must not be parallel to the ground, or this divides by zero.
    const float t = -ray.origin.y / ray.direction.y;
    return ray.GetPoint(t);
}

class CameraConversions : public RenderTest {};

}  // namespace

TEST_F(CameraConversions, RayThroughTheScreenCentreHitsTheTargetOnTheGround) {
    const Vector3 target{3, 0, -4};
    Camera* camera = MakeCamera(target);
    const Ray ray = camera->ScreenPointToRay({Screen::width() * 0.5f, Screen::height() * 0.5f, 0});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    EXPECT_LT(ray.direction.y, 0) << "the camera looks down";
    ExpectNear(HitGround(ray), target, 1e-3f, "ground hit");
    // The ray starts on the near plane, in front of the camera.
    EXPECT_NEAR(glm::dot(ray.origin - camera->transform()->position(), camera->transform()->forward()),
                camera->nearClipPlane(), 1e-4f);
}

TEST_F(CameraConversions, ScreenAxesFollowTheCamera) {
    Camera* camera = MakeCamera();
    const Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270, 1e-2f);
    EXPECT_NEAR(centre.y, 480, 1e-2f);
    EXPECT_NEAR(centre.z, 22, 1e-3f) << "z is the distance in front of the camera";
    // The camera's right is world +X; up on screen is away from it on the ground and upward.
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 0}).x, centre.x);
    EXPECT_GT(camera->WorldToScreenPoint({0, 1, 0}).y, centre.y);
    EXPECT_GT(camera->WorldToScreenPoint({0, 0, 1}).y, centre.y);
    EXPECT_LT(camera->WorldToScreenPoint({-1, 0, 0}).x, centre.x);
}

TEST_F(CameraConversions, WorldScreenWorldRoundTripsForBothProjections) {
    struct Case {
        const char* name;
        bool orthographic;
        int width, height;
    };
    const Case cases[] = {{"perspective portrait", false, 540, 960},
                          {"perspective landscape", false, 1280, 720},
                          {"orthographic portrait", true, 540, 960}};
    const Vector3 points[] = {{0, 0, 0}, {4, 0, 3}, {-6, 2, 8}, {1.5f, -1, -5}};
    for (const Case& c : cases) {
        // The size is set before any conversion, since pixel positions depend on it. The cases
        // cover aspects below and above 1: 540 / 960 is about 0.56 and 1280 / 720 about 1.78.
        Screen::StateWriter::SetSize(c.width, c.height);
        Camera* camera = MakeCamera({1, 0, 2});
        camera->setOrthographic(c.orthographic);
        camera->setOrthographicSize(8);
        for (const Vector3& p : points) {
            const Vector3 screen = camera->WorldToScreenPoint(p);
            ExpectNear(camera->ScreenToWorldPoint(screen), p, 1e-3f, c.name);
            const Vector3 viewport = camera->WorldToViewportPoint(p);
            ExpectNear(camera->ViewportToWorldPoint(viewport), p, 1e-3f, c.name);
            // A ray through the point's screen position passes through the point.
            const Ray ray = camera->ScreenPointToRay(screen);
            // With a direction of unit length, the dot product is the distance along the ray to
            // the spot nearest p. If the ray missed p, that spot would differ from p and the check
            // would fail.
            const float along = glm::dot(p - ray.origin, ray.direction);
            ExpectNear(ray.GetPoint(along), p, 2e-3f, c.name);
        }
        DestroyImmediate(camera->gameObject());
    }
}

TEST_F(CameraConversions, ViewportAndScreenPointsMapOntoEachOther) {
    Camera* camera = MakeCamera();
    struct Case {
        Vector3 viewport;
        Vector3 screen;
    };
    // x and y scale by the pixel size while z passes through unchanged: 0.5 * 540 = 270 and 0.25 *
    // 960 = 240.
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 5}}, {{1, 1, 5}, {540, 960, 5}}, {{0.5f, 0.25f, 1}, {270, 240, 1}}};
    for (const Case& c : cases) {
        ExpectNear(camera->ViewportToScreenPoint(c.viewport), c.screen, 1e-3f, "viewport to screen");
        ExpectNear(camera->ScreenToViewportPoint(c.screen), c.viewport, 1e-5f, "screen to viewport");
    }
    // A camera drawing to the right half of the screen has its own viewport.
    camera->setRect({0.5f, 0, 0.5f, 1});
    // Half of 540 is 270, which is both the width of this viewport and the x where it starts, so
    // viewport x = 0 lands on screen x = 270.
    EXPECT_EQ(camera->pixelWidth(), 270);
    EXPECT_EQ(camera->pixelHeight(), 960);
    ExpectNear(camera->ViewportToScreenPoint({0, 0, 1}), {270, 0, 1}, 1e-3f, "offset viewport");
    EXPECT_NEAR(camera->aspect(), 270.0f / 960.0f, 1e-6f);
}

TEST_F(CameraConversions, PerspectiveViewWidensWithDistance) {
    Camera* camera = MakeCamera();
    const Vector3 near = camera->ViewportToWorldPoint({1, 0.5f, 1});
    const Vector3 far = camera->ViewportToWorldPoint({1, 0.5f, 10});
    const Vector3 axisNear = camera->ViewportToWorldPoint({0.5f, 0.5f, 1});
    const Vector3 axisFar = camera->ViewportToWorldPoint({0.5f, 0.5f, 10});
    // Subtracting the axis point at the same depth leaves half the view's width there, which grows
    // in proportion to depth.
    EXPECT_NEAR(glm::length(far - axisFar), 10 * glm::length(near - axisNear), 1e-3f);
    // Half the vertical field of view at distance 1 spans tan(25 degrees).
    const Vector3 top = camera->ViewportToWorldPoint({0.5f, 1, 1});
    EXPECT_NEAR(glm::length(top - axisNear), std::tan(25 * math::kDeg2Rad), 1e-4f);
}

TEST_F(CameraConversions, BadSettingsAreRefusedAndTheOldValuesKept) {
    Camera* camera = MakeCamera();
    LogCapture log;
    camera->setFieldOfView(0);
    camera->setNearClipPlane(-1);
    // 0.1 is positive but lies below the near plane, still 0.3 because -1 was refused.
    camera->setFarClipPlane(0.1f);
    camera->setOrthographicSize(0);
    EXPECT_EQ(camera->fieldOfView(), 50);
    EXPECT_EQ(camera->nearClipPlane(), 0.3f);
    EXPECT_EQ(camera->farClipPlane(), 1000);
    EXPECT_EQ(camera->orthographicSize(), 5);
    // One error for each of the four refused setters.
    EXPECT_EQ(log.Count("[ERROR] Camera"), 4);
}

TEST_F(CameraConversions, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera({0, 0, 0}, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera();
    Camera* second = MakeCamera();
    EXPECT_EQ(Camera::main(), first);
    // The count includes the untagged camera, though it can't become main.
    EXPECT_EQ(Camera::allCamerasCount(), 3);
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->setEnabled(true);
    EXPECT_EQ(Camera::main(), first);
    // The two are `other` and `first`; `second` is left out while its game object is inactive,
    // even though the component itself was not disabled.
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    (void)other;
}
