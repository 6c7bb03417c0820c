/*
 * Checks that a screen pointer becomes a world ray and a physics hit filtered by layer. The tests
 * feed a mouse position, step a frame, then ask the detection component for its ray or hit.
 */
#include "game/input/GestureDetectionBase.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "tests/game/support/AvatarTestSupport.h"

using namespace engine;

namespace {

// A main camera ten units above a box on layer 3, looking straight down at it.
class GestureDetectionBaseTest : public avatar_test::AvatarTest {
  protected:
    GestureDetectionBaseTest() {
        Camera* camera = MakeMainCamera();
        camera->transform()->SetPositionAndRotation({0, 10, 0}, math::Euler(90, 0, 0));
        GameObject* box = GameObject::Create("Box");
        box->setLayer(3);
        box->AddComponent<BoxCollider>();
        detection = GameObject::Create("TouchArea")->AddComponent<game::GestureDetectionBase>();
        Step();
    }

    game::GestureDetectionBase* detection;
};

}  // namespace

TEST_F(GestureDetectionBaseTest, TheRayGoesFromTheMainCameraThroughThePointer) {
    // This is the middle of the 540 x 960 screen, so the ray follows the camera's forward axis
    // straight down and meets the top of the box at height 0.5.
    Input::Feed::MouseMove({270, 480});
    Step();
    const Ray ray = detection->CameraRay();
    EXPECT_NEAR(ray.direction.y, -1, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(detection->CurrentlyHitting(hit, 1 << 3));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_FALSE(detection->CurrentlyHitting(hit, 1 << 4)) << "other layers only";
    // Pointing well away from the box misses it.
    Input::Feed::MouseMove({10, 10});
    Step();
    EXPECT_FALSE(detection->CurrentlyHitting(hit, 1 << 3));
}

TEST_F(GestureDetectionBaseTest, WithoutACameraNothingIsHit) {
    Destroy(detection->_mainCamera.get()->gameObject());
    Step();
    RaycastHit hit;
    // The mask has all its bits set, so a miss here can't come from the layer filter.
    EXPECT_FALSE(detection->CurrentlyHitting(hit, ~0));
}
