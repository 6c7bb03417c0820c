// Turns this frame's pointer input into interface events. Each frame (in its Update) it reads the
// mouse as the primary pointer (touch 0 is the same pointer) and every other touch as a pointer
// of its own, hit-tests the interface graphics topmost first (canvas sortingOrder, then hierarchy
// order, later on top), skipping graphics whose hit-test switch is off or whose canvas group does
// not block raycasts, and sends down, up, click, enter, exit and drag events to the handlers.
//
// The order for one pointer in one frame: enter and exit for where it is now, the press, the
// drag (a press that moves `pixelDragThreshold` pixels or more becomes a drag, which cancels its
// click), then the release (up to the pressed object, click when released on it, end of drag). A
// touch that ends also leaves everything it was over.
//
// One event system works at a time: the one enabled last.
#pragma once

#include <map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
};

class EventSystem : public Component {
  public:
    static constexpr int kPrimaryPointerId = 0;

    // The working event system; null when there is none.
    static EventSystem* current();

    // Pixels a press must move before it is a drag. [Limit: >= 0]
    int pixelDragThreshold() const { return dragThreshold_; }
    void setPixelDragThreshold(int pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

    // Whether the pointer is over an interface graphic that catches it, now. -1 and 0 both name
    // the primary pointer; other values are touch finger ids (false when that finger is up).
    bool IsPointerOverGameObject(int pointerId = -1);
    // Every graphic that catches a pointer at `screenPosition`, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition);
    // The state of a pointer seen this frame or still held; null otherwise.
    const PointerEventData* GetPointerEventData(int pointerId) const;

    // Reads input and sends the events (the engine calls it through Update).
    void Process();

    void Update() override { Process(); }
    void OnEnable() override;
    void OnDisable() override;

  private:
    // No finger down, no mouse button held or changed, and the mouse still where it was, over
    // nothing.
    bool Quiet() const;
    void ProcessPointer(PointerEventData& data, Vector2 position, bool pressed, bool released,
                        bool tracksHover, GameObject* hit);
    void Press(PointerEventData& data, GameObject* hit);
    void Drag(PointerEventData& data);
    void Release(PointerEventData& data, GameObject* hit);
    void EnterAndExit(PointerEventData& data, GameObject* target);
    GameObject* Topmost(Vector2 screenPosition, const std::vector<Graphic*>& graphics);
    PointerEventData& Pointer(int id, PointerEventData::InputButton button);

    int dragThreshold_ = 10;
    std::map<int, PointerEventData> pointers_;
};

}  // namespace engine
