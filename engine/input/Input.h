// Pointer, touch and keyboard input as the game reads it: this frame's state and its down and up
// edges. The platform (or a test) feeds events between frames; the engine turns them into the
// next frame's input at the start of that frame.
//
// Screen positions are in pixels with the origin at the bottom-left corner and y up. One physical
// pointer is both the mouse and a touch: a mouse press also begins touch 0 and a touch also moves
// the mouse, the way a phone reports a finger to code that reads the mouse.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None,
    Escape,  // also the device's back button
    Space,
    Return,
    Backspace,
    Tab,
    F1,
    F11,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    W,
    A,
    S,
    D,
    Count
};

class Input {
  public:
    static Vector2 mousePosition();
    // Button 0 is the primary (left) button.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mouseScrollDelta();

    static int touchCount();
    // The touch at `index` (0 to touchCount() - 1) this frame.
    static Touch GetTouch(int index);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();

    // Events, queued in order by the platform or a test; they take effect at the next frame.
    struct Feed {
        static void MouseMove(Vector2 position);
        static void MouseButton(int button, bool down);
        static void Scroll(Vector2 delta);
        static void TouchDown(int fingerId, Vector2 position);
        static void TouchMove(int fingerId, Vector2 position);
        static void TouchUp(int fingerId, Vector2 position);
        static void TouchCancel(int fingerId);
        static void Key(KeyCode key, bool down);
        // A whole click: press at `position` now, release at the following frame.
        static void Click(Vector2 position);
    };

    // One call of a Feed function as it was made (a click is its move and two button calls), so
    // that a record of play can keep a frame's input and hand it over again call for call: the
    // same calls in the same order make the same frames.
    struct FedEvent {
        enum class Kind : uint8_t {
            MouseMove,
            MouseButton,
            Scroll,
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            Key
        };
        Kind kind = Kind::MouseMove;
        int id = 0;  // button, finger or key
        bool down = false;
        Vector2 value{0, 0};
    };
    // Hears every Feed call from now on (an empty function stops it). Kept across engine starts.
    static void SetFeedObserver(std::function<void(const FedEvent&)> observer);
    // Makes the Feed call `event` stands for.
    static void Refeed(const FedEvent& event);

    // Called by the engine at the start of each frame and when it starts.
    struct FrameWriter {
        static void BeginFrame();
        static void Reset();
    };
};

}  // namespace engine
