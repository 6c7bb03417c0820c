// Shared pieces of the avatar, camera and joystick tests: a running engine with empty data tables,
// a clean input state and a portrait screen, a main camera, and frames that each hold exactly one
// physics step (so "the next step" and "the next frame" are the same).
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "game/core/DataTables.h"
#include "tests/support/EngineTest.h"

namespace avatar_test {

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class AvatarTest : public testing_support::EngineTest {
  protected:
    AvatarTest() {
        game::ResetDataTablesForTests();
        engine::Input::FrameWriter::Reset();
        engine::Screen::StateWriter::SetSize(540, 960);
    }
    ~AvatarTest() override {
        engine::Screen::StateWriter::Reset();
        engine::Input::FrameWriter::Reset();
        game::ResetDataTablesForTests();
    }

    // One frame of exactly one physics step.
    void PhysicsFrame(int frames = 1) { Step(frames, engine::Time::fixedDeltaTime()); }

    // A camera tagged as the main one, turned `yaw` degrees about world up.
    static engine::Camera* MakeMainCamera(float yaw = 0) {
        engine::GameObject* object = engine::GameObject::Create("Main Camera");
        object->setTag("MainCamera");
        object->transform()->setRotation(engine::math::Euler(0, yaw, 0));
        return object->AddComponent<engine::Camera>();
    }
};

}  // namespace avatar_test
