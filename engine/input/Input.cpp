/*
 * Turns fed pointer, touch and key events into per-frame input state with down and up edges. Feed
 * calls tell the observer, then append to a queue, adding the matching mouse or touch events so
 * that the primary button and finger 0 mirror each other. BeginFrame clears the last frame's edges
 * and applies queued events in order until one has to wait for the next frame. The getters read
 * only applied state, so a fed event stays invisible until a BeginFrame reaches it.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <deque>

namespace engine {

namespace {
constexpr int kButtons = 3;
// The touch that stands for the mouse pointer.
constexpr int kMouseFinger = 0;

enum class EventKind { MouseMove, MouseButton, Scroll, TouchDown, TouchMove, TouchUp, TouchCancel, Key };

struct Event {
    EventKind kind;
    int id = 0;  // button, finger or key
    bool down = false;
    Vector2 value{0, 0};
};

struct InputState {
    Vector2 mouse{0, 0};
    std::array<bool, kButtons> held{};
    std::array<bool, kButtons> pressed{};
    std::array<bool, kButtons> released{};
    Vector2 scroll{0, 0};
    std::vector<Touch> touches;
    // Sized by KeyCode::Count, so a key added to the enum before Count gets its slots in all three
    // arrays.
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyHeld{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyPressed{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyReleased{};
    // Oldest event first; whatever a frame cannot apply stays here for the next one.
    std::deque<Event> queue;
    // Whether the primary button will be down once the queued events are applied; decides
    // whether a mouse move also moves touch 0.
    bool queuedPrimaryDown = false;
    // Pointer position once the queue is applied. It can be ahead of mouse, which is why a touch
    // made from a button press takes its position from here.
    Vector2 queuedMouse{0, 0};
};

InputState& S() {
    static InputState state;
    return state;
}

size_t KeyIndex(KeyCode key) {
    return static_cast<size_t>(key);
}
bool ValidButton(int b) {
    return b >= 0 && b < kButtons;
}

// The pointer leads into the touches vector, so it must not be kept across a push_back or erase.
Touch* FindTouch(int fingerId) {
    auto& touches = S().touches;
    auto it = std::find_if(touches.begin(), touches.end(),
                           [fingerId](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches.end() ? nullptr : &*it;
}

bool EndedThisFrame(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

// Applies one event. Returns false, leaving it for the next frame, when it would undo an edge
// this frame already has (a press and release between two frames become two frames).
bool Apply(const Event& e) {
    InputState& s = S();
    switch (e.kind) {
        case EventKind::MouseMove:
            s.mouse = e.value;
            return true;
        case EventKind::Scroll:
            s.scroll += e.value;
            return true;
        case EventKind::MouseButton: {
            // True here means used up: a bad button is dropped, because returning false would hold
            // up the queue behind it.
            if (!ValidButton(e.id)) return true;
            const size_t b = static_cast<size_t>(e.id);
            // A repeated press or release changes nothing and makes no edge.
            if (e.down == s.held[b]) return true;
            if (s.pressed[b] || s.released[b]) return false;
            s.held[b] = e.down;
            (e.down ? s.pressed : s.released)[b] = true;
            return true;
        }
        case EventKind::Key: {
            const size_t k = static_cast<size_t>(e.id);
            // Drops KeyCode::None and out-of-range ids; a negative id becomes a huge size_t and
            // fails the same bound check.
            if (k == 0 || k >= s.keyHeld.size() || e.down == s.keyHeld[k]) return true;
            if (s.keyPressed[k] || s.keyReleased[k]) return false;
            s.keyHeld[k] = e.down;
            (e.down ? s.keyPressed : s.keyReleased)[k] = true;
            return true;
        }
        case EventKind::TouchDown: {
            if (Touch* t = FindTouch(e.id)) {
                // An ended touch keeps its entry until the next BeginFrame, so a new press of the
                // same finger waits until the entry is gone.
                if (!EndedThisFrame(*t)) return true;  // already down
                return false;
            }
            s.touches.push_back({e.id, e.value, {0, 0}, TouchPhase::Began});
            return true;
        }
        case EventKind::TouchMove: {
            Touch* t = FindTouch(e.id);
            if (t == nullptr) return true;
            if (EndedThisFrame(*t)) return false;
            // Adds up over the frame: moves from x 10 to 14 and then to 20 give 4 + 6 = 10, the
            // whole distance since the last frame.
            t->deltaPosition += e.value - t->position;
            t->position = e.value;
            // A touch that began this frame stays Began even if it also moved, so its start is not
            // hidden from the game.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            return true;
        }
        case EventKind::TouchUp:
        case EventKind::TouchCancel: {
            Touch* t = FindTouch(e.id);
            if (t == nullptr) return true;
            // Waiting while the phase is Began gives even the shortest tap one frame as Began
            // before the frame in which it ends.
            if (t->phase == TouchPhase::Began || EndedThisFrame(*t)) return false;
            // A cancel carries no real position, so the touch stays where it last was.
            if (e.kind == EventKind::TouchUp) {
                t->deltaPosition += e.value - t->position;
                t->position = e.value;
            }
            t->phase = e.kind == EventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            return true;
        }
    }
    return true;
}

void Queue(Event e) {
    S().queue.push_back(e);
}

// Apart from the input state, which every engine start resets.
std::function<void(const Input::FedEvent&)>& Observer() {
    static std::function<void(const Input::FedEvent&)> observer;
    return observer;
}

void Observe(Input::FedEvent::Kind kind, int id, bool down, Vector2 value) {
    if (Observer()) Observer()({kind, id, down, value});
}
}  // namespace

Vector2 Input::mousePosition() {
    return S().mouse;
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && S().held[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && S().pressed[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && S().released[static_cast<size_t>(button)];
}
Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}
int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& touches = S().touches;
    // Out of range gives a default Touch, which reads as finger 0 in phase Began, so callers need
    // to stay below touchCount.
    if (index < 0 || index >= static_cast<int>(touches.size())) return {};
    return touches[static_cast<size_t>(index)];
}

bool Input::GetKey(KeyCode key) {
    return key != KeyCode::None && S().keyHeld[KeyIndex(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return key != KeyCode::None && S().keyPressed[KeyIndex(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return key != KeyCode::None && S().keyReleased[KeyIndex(key)];
}

// Counts held mouse buttons as well as keys, and looks at what is held, not at this frame's edges.
bool Input::anyKey() {
    const InputState& s = S();
    return std::any_of(s.keyHeld.begin(), s.keyHeld.end(), [](bool b) { return b; }) ||
           std::any_of(s.held.begin(), s.held.end(), [](bool b) { return b; });
}

void Input::Feed::MouseMove(Vector2 position) {
    Observe(FedEvent::Kind::MouseMove, 0, false, position);
    S().queuedMouse = position;
    Queue({EventKind::MouseMove, 0, false, position});
    // With the button up there is no touch to move, so hovering moves only the mouse.
    if (S().queuedPrimaryDown) Queue({EventKind::TouchMove, kMouseFinger, false, position});
}

void Input::Feed::MouseButton(int button, bool down) {
    Observe(FedEvent::Kind::MouseButton, button, down, {0, 0});
    Queue({EventKind::MouseButton, button, down, {0, 0}});
    // Only a real change of the primary button begins or ends touch 0; a repeated press, or
    // another button, queues just the button event.
    if (button == 0 && down != S().queuedPrimaryDown) {
        S().queuedPrimaryDown = down;
        Queue({down ? EventKind::TouchDown : EventKind::TouchUp, kMouseFinger, down, S().queuedMouse});
    }
}

void Input::Feed::Scroll(Vector2 delta) {
    Observe(FedEvent::Kind::Scroll, 0, false, delta);
    Queue({EventKind::Scroll, 0, false, delta});
}

void Input::Feed::TouchDown(int fingerId, Vector2 position) {
    Observe(FedEvent::Kind::TouchDown, fingerId, true, position);
    Queue({EventKind::TouchDown, fingerId, true, position});
    // The mirrored mouse events go straight to the queue. Calling Feed::MouseButton instead would
    // report them to the observer as extra calls. The move comes before the button so that the
    // press is seen at the touched position.
    if (fingerId == kMouseFinger) {
        S().queuedPrimaryDown = true;
        S().queuedMouse = position;
        Queue({EventKind::MouseMove, 0, false, position});
        Queue({EventKind::MouseButton, 0, true, position});
    }
}

void Input::Feed::TouchMove(int fingerId, Vector2 position) {
    Observe(FedEvent::Kind::TouchMove, fingerId, false, position);
    Queue({EventKind::TouchMove, fingerId, false, position});
    if (fingerId == kMouseFinger) {
        S().queuedMouse = position;
        Queue({EventKind::MouseMove, 0, false, position});
    }
}

void Input::Feed::TouchUp(int fingerId, Vector2 position) {
    Observe(FedEvent::Kind::TouchUp, fingerId, false, position);
    Queue({EventKind::TouchUp, fingerId, false, position});
    if (fingerId == kMouseFinger) {
        // Cleared as the release is fed, not when it is applied, so mouse moves fed after it no
        // longer produce touch moves.
        S().queuedPrimaryDown = false;
        S().queuedMouse = position;
        Queue({EventKind::MouseMove, 0, false, position});
        Queue({EventKind::MouseButton, 0, false, position});
    }
}

void Input::Feed::TouchCancel(int fingerId) {
    Observe(FedEvent::Kind::TouchCancel, fingerId, false, {0, 0});
    Queue({EventKind::TouchCancel, fingerId, false, {0, 0}});
    // The mouse button is released without a move, as a cancel has no position to give.
    if (fingerId == kMouseFinger) {
        S().queuedPrimaryDown = false;
        Queue({EventKind::MouseButton, 0, false, {0, 0}});
    }
}

void Input::Feed::Key(KeyCode key, bool down) {
    Observe(FedEvent::Kind::Key, static_cast<int>(key), down, {0, 0});
    Queue({EventKind::Key, static_cast<int>(key), down, {0, 0}});
}

void Input::Feed::Click(Vector2 position) {
    // Goes through the public Feed calls, so the observer hears three separate events. Apply holds
    // the release back because the press already made an edge this frame: one frame shows the
    // button down and touch 0 Began, the next shows both ending.
    MouseMove(position);
    MouseButton(0, true);
    MouseButton(0, false);
}

void Input::SetFeedObserver(std::function<void(const FedEvent&)> observer) {
    Observer() = std::move(observer);
}

void Input::Refeed(const FedEvent& event) {
    // Replays through Feed, so mirrored mouse and touch events are made afresh and must not be in
    // the record themselves. An observer that is still set hears the replayed calls too.
    switch (event.kind) {
        case FedEvent::Kind::MouseMove:
            return Feed::MouseMove(event.value);
        case FedEvent::Kind::MouseButton:
            return Feed::MouseButton(event.id, event.down);
        case FedEvent::Kind::Scroll:
            return Feed::Scroll(event.value);
        case FedEvent::Kind::TouchDown:
            return Feed::TouchDown(event.id, event.value);
        case FedEvent::Kind::TouchMove:
            return Feed::TouchMove(event.id, event.value);
        case FedEvent::Kind::TouchUp:
            return Feed::TouchUp(event.id, event.value);
        case FedEvent::Kind::TouchCancel:
            return Feed::TouchCancel(event.id);
        case FedEvent::Kind::Key:
            // A key the engine does not know is ignored by Apply, as any fed key is.
            return Feed::Key(static_cast<KeyCode>(event.id), event.down);
    }
}

void Input::FrameWriter::BeginFrame() {
    InputState& s = S();
    s.pressed = {};
    s.released = {};
    s.keyPressed = {};
    s.keyReleased = {};
    s.scroll = {0, 0};
    // Must come before the queue is applied: a press held back because its finger had just ended
    // finds the entry gone and can begin a new touch.
    std::erase_if(s.touches, EndedThisFrame);
    for (Touch& t : s.touches) {
        // Every surviving touch starts as Stationary with no movement; a move applied below turns
        // it into Moved.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    while (!s.queue.empty()) {
        // Stops at the first event that must wait, even if later ones concern other buttons or
        // keys, so events never overtake each other. Press, release, press of one key therefore
        // takes three frames.
        if (!Apply(s.queue.front())) break;
        s.queue.pop_front();
    }
}

void Input::FrameWriter::Reset() {
    // Also drops events still waiting in the queue, so input fed before a reset never reaches a
    // later frame.
    S() = InputState{};
}

}  // namespace engine
