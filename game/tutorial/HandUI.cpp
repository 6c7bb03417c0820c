/*
 * Moves a hand picture after the pointer each frame and swaps its open and closed versions on
 * press and release, with the press state read by polling the input.
 */
#include "game/tutorial/HandUI.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
// The touch position while a finger is down, else the mouse's.
engine::Vector2 PointerPosition() {
    if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).position;
    return engine::Input::mousePosition();
}
bool PointerWentDown() {
    if (engine::Input::GetMouseButtonDown(0)) return true;
    for (int i = 0; i < engine::Input::touchCount(); ++i)
        if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began) return true;
    return false;
}
bool PointerWentUp() {
    if (engine::Input::GetMouseButtonUp(0)) return true;
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::TouchPhase phase = engine::Input::GetTouch(i).phase;
        if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled) return true;
    }
    return false;
}
}  // namespace

void HandUI::Awake() {
    Show(false);
}

void HandUI::Update() {
    const engine::Vector2 pointer = PointerPosition();
    const engine::Vector3 target = engine::Vector3(pointer.x, pointer.y, 0) + m_offset;
    const engine::Vector3 position = transform()->position();
    // The step is a share of the remaining gap, so the hand slows as it nears the pointer. A 0.05
    // s frame closes 0.05 × 8 = 0.4 of it; from 0.125 s up the share is capped at 1, so a long
    // frame lands on the target instead of overshooting.
    const float share = std::min(1.0f, std::max(0.0f, engine::Time::deltaTime() * kTrailRate));
    transform()->setPosition(position + (target - position) * share);
    if (PointerWentDown()) Show(true);
    // Checked last, so a press and release within one frame leave the hand open.
    if (PointerWentUp()) Show(false);
}

void HandUI::Show(bool closed) {
    closed_ = closed;
    if (engine::GameObject* opened = openedHand.get()) opened->SetActive(!closed);
    if (engine::GameObject* shut = closedHand.get()) shut->SetActive(closed);
}

}  // namespace game
