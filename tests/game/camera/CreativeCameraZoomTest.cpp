/*
 * Drives the zoom through simulated key input and frame steps, then reads the result at three
 * points: the target offset, the eased current offset and the rig's camera offset. A held key
 * moves the target at 10 units per second, the current value closes 30 % of the gap in a frame,
 * and the rig's z follows the current value. Keys stay down until they are fed as released, so a
 * case that steps further has to release them itself.
 */
#include "game/camera/CreativeCameraZoom.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/support/AvatarTestSupport.h"

using namespace engine;
using game::CreativeCameraZoom;

namespace {

// A camera rig following a point, with the zoom bound to the arrow keys.
class CreativeCameraZoomTest : public avatar_test::AvatarTest {
  protected:
    CreativeCameraZoomTest() {
        target = GameObject::Create("CameraTargetPoint")->transform();
        GameObject* camera = GameObject::Create("Camera");
        rig = camera->AddComponent<CameraRig>();
        rig->setTarget(target);
        zoom = camera->AddComponent<CreativeCameraZoom>();
        zoom->zoomKey = KeyCode::UpArrow;
        zoom->unzoomKey = KeyCode::DownArrow;
    }

    Transform* target;
    CameraRig* rig;
    CreativeCameraZoom* zoom;
};

}  // namespace

TEST_F(CreativeCameraZoomTest, HeldKeysMoveTheTargetAndTheRigsDollyEasesAfterIt) {
    struct Case {
        KeyCode key;
        float sign;
    };
    const std::vector<Case> cases = {{KeyCode::UpArrow, 1}, {KeyCode::DownArrow, -1}};
    const float dt = 0.02f;
    ASSERT_EQ(zoom->cameraRig.get(), rig) << "found on its object";
    for (const Case& c : cases) {
        // Starts the second key from zero, since the first pass leaves both values near 2.
        zoom->zOffsetTargetValue = 0;
        zoom->zOffsetCurrentValue = 0;
        Input::Feed::Key(c.key, true);
        Step(1, dt);
        // Held one frame: the target moved by frame time x speed; the current value 30 % of it.
        EXPECT_NEAR(zoom->zOffsetTargetValue, c.sign * dt * 10, 1e-5f);
        EXPECT_NEAR(zoom->zOffsetCurrentValue, c.sign * dt * 10 * 0.3f, 1e-5f);
        EXPECT_NEAR(rig->cameraOffset().z, zoom->zOffsetCurrentValue, 1e-6f);
        // With the frame above this makes ten held frames: 10 x 0.02 x 10 = 2 units.
        Step(9, dt);
        EXPECT_NEAR(zoom->zOffsetTargetValue, c.sign * 10 * dt * 10, 1e-4f);
        Input::Feed::Key(c.key, false);
        Step(60, dt);
        // Released: the target stays, the current value arrives.
        EXPECT_NEAR(zoom->zOffsetTargetValue, c.sign * 2, 1e-4f);
        EXPECT_NEAR(zoom->zOffsetCurrentValue, c.sign * 2, 1e-3f);
        EXPECT_NEAR(rig->cameraOffset().z, c.sign * 2, 1e-3f);
    }
}

TEST_F(CreativeCameraZoomTest, BothKeysCancelAndTheRigsOtherOffsetsAreKept) {
    // The zoom writes z only, so x and y must come through ten frames unchanged.
    rig->setCameraOffset({1, 2, 0});
    Input::Feed::Key(KeyCode::UpArrow, true);
    Input::Feed::Key(KeyCode::DownArrow, true);
    Step(10, 0.02f);
    EXPECT_NEAR(zoom->zOffsetTargetValue, 0, 1e-6f);
    EXPECT_EQ(rig->cameraOffset(), Vector3(1, 2, 0));
}

TEST_F(CreativeCameraZoomTest, ZoomingInMovesTheCameraTowardTheTarget) {
    // One frame places the rig before the first distance is measured, so its own positioning is
    // not counted as zoom.
    Step();
    const float before = glm::length(rig->transform()->position() - target->position());
    Input::Feed::Key(KeyCode::UpArrow, true);
    Step(60, 0.02f);
    const float after = glm::length(rig->transform()->position() - target->position());
    EXPECT_NEAR(before - after, zoom->zOffsetCurrentValue, 1e-3f);
    // Guards against a pass where nothing moved and both sides of the comparison above are zero.
    EXPECT_GT(zoom->zOffsetCurrentValue, 5);
}

TEST_F(CreativeCameraZoomTest, UnboundKeysNeverZoom) {
    zoom->zoomKey = KeyCode::None;
    zoom->unzoomKey = KeyCode::None;
    Input::Feed::Key(KeyCode::UpArrow, true);
    Step(10, 0.02f);
    EXPECT_EQ(zoom->zOffsetTargetValue, 0);
}
