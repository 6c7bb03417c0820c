#include "game/input/InterfacePress.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "game/input/JoystickGestureDetection.h"

namespace game {

bool InterfacePress::OwnsPrimaryPress() {
    engine::EventSystem* events = engine::EventSystem::current();
    if (events == nullptr) return false;
    const engine::PointerEventData* press =
        events->GetPointerEventData(engine::EventSystem::kPrimaryPointerId);
    if (press == nullptr) return false;
    // The event system keeps what lay under the press until the next one, release or not.
    const engine::GameObject* pressed = press->pointerPressRaycast.get();
    if (pressed == nullptr) return false;
    const JoystickGestureDetection* area = pressed->GetComponentInParent<JoystickGestureDetection>();
    if (area == nullptr) return true;
    if (area->pressHasSteered()) return true;
    // A press that moved past the drag distance only on the frame of its release has had no drag
    // event yet when the release is read before the event system's update.
    const engine::Vector2 moved = engine::Input::mousePosition() - press->pressPosition;
    const float reach = static_cast<float>(events->pixelDragThreshold());
    return glm::dot(moved, moved) >= reach * reach;
}

}  // namespace game
