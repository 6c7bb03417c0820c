#include "engine/input/Input.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
class InputFrames : public ::testing::Test {
  protected:
    InputFrames() { Input::FrameWriter::Reset(); }
    ~InputFrames() override { Input::FrameWriter::Reset(); }
    void Frame() { Input::FrameWriter::BeginFrame(); }
};
}  // namespace

TEST_F(InputFrames, MousePressIsAlsoTouchZero) {
    Input::Feed::MouseMove({10, 20});
    Input::Feed::MouseButton(0, true);
    Input::Feed::MouseMove({15, 20});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{15, 20}));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::Feed::MouseMove({30, 20});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{15, 0}));
    Input::Feed::MouseButton(0, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputFrames, PressAndReleaseBetweenTwoFramesAreNotLost) {
    Input::Feed::Click({5, 5});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    Input::Feed::Key(KeyCode::Escape, true);
    Input::Feed::Key(KeyCode::Escape, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputFrames, SeveralFingersAndTheMouseFollowingTheFirst) {
    Input::Feed::TouchDown(0, {100, 100});
    Input::Feed::TouchDown(1, {200, 100});
    Frame();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::mousePosition(), (Vector2{100, 100}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Input::Feed::TouchMove(1, {220, 100});
    Input::Feed::TouchCancel(0);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range gives an empty touch";
}
