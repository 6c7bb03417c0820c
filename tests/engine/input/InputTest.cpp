/*
 * Feeds device calls into the shared static input and checks what the getters show frame by frame.
 * Each test feeds, calls Frame() and then reads, because down and up flags and the began and ended
 * phases last for a single frame. The last test records the calls through the feed observer, feeds
 * them again after a reset and compares a text form of each frame.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {
class InputFrames : public ::testing::Test {
  protected:
    // Input is static, so a press left over from one test would reach the next. Resetting here and
    // in the destructor gives each test an empty start.
    InputFrames() { Input::FrameWriter::Reset(); }
    ~InputFrames() override { Input::FrameWriter::Reset(); }
    void Frame() { Input::FrameWriter::BeginFrame(); }
};
}  // namespace

TEST_F(InputFrames, MousePressIsAlsoTouchZero) {
    Input::Feed::MouseMove({10, 20});
    Input::Feed::MouseButton(0, true);
    // This move comes after the press but in the same frame: the touch still reads Began, at the
    // newest position, x = 15.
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
    // The delta is measured from the frame before: 30 - 15 = 15.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{15, 0}));
    Input::Feed::MouseButton(0, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The ended touch can be read for one frame and then leaves the list, together with the
    // button's up flag.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputFrames, PressAndReleaseBetweenTwoFramesAreNotLost) {
    // Press and release arrive together, yet the first frame shows the press and the second the
    // release, so code that polls once a frame sees both.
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
    // The mouse follows finger 0, so cancelling that finger also releases button 0.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // With finger 0 gone, finger 1 moves down to index 0. An index may name another finger in the
    // next frame; fingerId stays the same.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range gives an empty touch";
}

namespace {
// What a frame's input shows, to compare two runs of the same calls.
std::string FrameState() {
    std::string s = std::to_string(Input::mousePosition().x) + "," + std::to_string(Input::mousePosition().y);
    for (int b = 0; b < 3; ++b)
        s += std::string(" b") + (Input::GetMouseButton(b) ? "H" : "") +
             (Input::GetMouseButtonDown(b) ? "D" : "") + (Input::GetMouseButtonUp(b) ? "U" : "");
    s += " s" + std::to_string(Input::mouseScrollDelta().y);
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        s += " t" + std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + "@" +
             std::to_string(t.position.x) + "," + std::to_string(t.position.y) + "d" +
             std::to_string(t.deltaPosition.x);
    }
    // A released key no longer reads as held, so without GetKeyUp its release frame would leave no
    // trace in the text.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
        if (Input::GetKey(static_cast<KeyCode>(k)) || Input::GetKeyDown(static_cast<KeyCode>(k)) ||
            Input::GetKeyUp(static_cast<KeyCode>(k)))
            s += " k" + std::to_string(k);
    return s;
}
}  // namespace

// The calls heard, fed again in order into a fresh input, make the same frames: a click held over
// a frame boundary, a finger that moves and lifts, a cancel, a scroll and keys pressed and
// released between two frames.
TEST_F(InputFrames, TheCallsHeardFeedTheSameFramesAgain) {
    // One list per frame, the first already open, so the calls of script entry i land in heard[i].
    std::vector<std::vector<Input::FedEvent>> heard(1);
    Input::SetFeedObserver([&](const Input::FedEvent& e) { heard.back().push_back(e); });
    const std::vector<std::function<void()>> script = {
        [] {
            Input::Feed::Click({5, 6});
        },
        [] {
            Input::Feed::TouchDown(1, {50, 60});
            Input::Feed::Scroll({0, 2});
        },
        [] {
            Input::Feed::TouchMove(1, {55, 61});
        },
        [] {
            Input::Feed::TouchUp(1, {56, 62});
            Input::Feed::Key(KeyCode::Space, true);
            Input::Feed::Key(KeyCode::Space, false);
        },
        [] {
            Input::Feed::TouchDown(0, {9, 9});
            Input::Feed::MouseButton(2, true);
        },
        [] { Input::Feed::TouchCancel(0); },
        [] {},
    };
    std::vector<std::string> frames;
    for (const auto& feed : script) {
        feed();
        // Opens the list for the next entry. After the last one this leaves an empty list at the
        // end, which the replay does not read.
        heard.emplace_back();
        Frame();
        frames.push_back(FrameState());
    }
    // Refed calls are heard too, so a live observer would add the replay to the recording.
    Input::SetFeedObserver({});
    // A click is heard as its move and its two button calls.
    ASSERT_EQ(heard[0].size(), 3u);
    EXPECT_EQ(heard[0][0].kind, Input::FedEvent::Kind::MouseMove);
    EXPECT_EQ(heard[0][2].kind, Input::FedEvent::Kind::MouseButton);
    EXPECT_FALSE(heard[0][2].down);

    // The script ends with button 2 still held. Without the reset the replay would start from a
    // different state than the recording did.
    Input::FrameWriter::Reset();
    std::vector<std::string> again;
    for (size_t i = 0; i < script.size(); ++i) {
        for (const auto& e : heard[i])
            Input::Refeed(e);
        Frame();
        again.push_back(FrameState());
    }
    EXPECT_EQ(again, frames);
    // Refed calls are heard as any other.
    int count = 0;
    Input::SetFeedObserver([&](const Input::FedEvent&) { ++count; });
    Input::Refeed(heard[1][0]);
    Input::SetFeedObserver({});
    EXPECT_EQ(count, 1);
}
