/*
 * Turns mouse and touch state into handler calls through one PointerEventData per pointer, kept in
 * `pointers_` between frames. Process hit-tests every pointer first, then passes each with its hit
 * to ProcessPointer, which updates position and delta before running EnterAndExit, Press, Drag and
 * Release in that order. Press records which objects take the press and the drag; Drag and Release
 * act on those records, and Release clears them. Handlers run in the middle of these steps, so the
 * order in which fields are written decides what a handler sees. Enabled systems share one list,
 * and only its last entry processes input.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// Presses of one object closer together than this count as one multiple click.
constexpr double kMultiClickSeconds = 0.3;
// Negative, so these keys never meet a touch finger id, which is 0 or more here. -1 is left out
// because callers use it as another name for the primary pointer.
constexpr int kRightPointerId = -2;
constexpr int kMiddlePointerId = -3;

// Enabled event systems, the working one last.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// An object counts as its own ancestor. A null on either side gives false, since the walk ends
// before a null is ever compared.
bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* object) {
    for (const GameObject* o = object; o != nullptr; o = o->parentObject()) {
        if (o == ancestor) return true;
    }
    return false;
}
}  // namespace

EventSystem* EventSystem::current() {
    return Systems().empty() ? nullptr : Systems().back();
}

void EventSystem::OnEnable() {
    // Erasing first keeps each system in the list once and moves a re-enabled one to the end,
    // which makes it the working one.
    std::erase(Systems(), this);
    Systems().push_back(this);
}

void EventSystem::OnDisable() {
    // Pointers leave what they were over and presses end without a click.
    for (auto& [id, data] : pointers_)
        EnterAndExit(data, nullptr);
    // A press still held is dropped with its state: its objects have heard the exits above, but
    // get no up or end of drag.
    pointers_.clear();
    std::erase(Systems(), this);
}

const PointerEventData* EventSystem::GetPointerEventData(int pointerId) const {
    // The right and middle mouse buttons can be asked for as -2 and -3, but have an entry only
    // while they are held.
    auto it = pointers_.find(pointerId == -1 ? kPrimaryPointerId : pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

GameObject* EventSystem::Topmost(Vector2 screenPosition, const std::vector<Graphic*>& graphics) {
    // The list runs in drawing order, so walking it backwards meets the topmost graphic first. The
    // hit-test switch is checked before the walk up through the groups, and the graphic's own test
    // comes last. A graphic that is skipped or missed lets the pointer through to what lies below.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget() || !CanvasGroup::RaycastsAllowed(*g->gameObject())) continue;
        if (g->Raycast(screenPosition)) return g->gameObject();
    }
    return nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) {
    std::vector<RaycastResult> results;
    UISystem& ui = Engine::Current().GetSystem<UISystem>();
    // Layouts are brought up to date before the graphics are collected and tested, so the answer
    // fits the current screen size and scale.
    ui.UpdateLayouts();
    RectTransform::FreshLayoutScope fresh;
    const std::vector<Graphic*> graphics = ui.CollectGraphics();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget() || !CanvasGroup::RaycastsAllowed(*g->gameObject())) continue;
        if (g->Raycast(screenPosition)) results.push_back({g->gameObject(), g});
    }
    return results;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    if (pointerId == -1) pointerId = kPrimaryPointerId;
    Vector2 position = Input::mousePosition();
    // The primary pointer is always looked up at the mouse position; any other id must match a
    // finger that is still down.
    if (pointerId != kPrimaryPointerId) {
        bool found = false;
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch t = Input::GetTouch(i);
            const bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
            if (t.fingerId == pointerId && down) {
                position = t.position;
                found = true;
            }
        }
        if (!found) return false;
    }
    return !RaycastAll(position).empty();
}

PointerEventData& EventSystem::Pointer(int id, PointerEventData::InputButton button) {
    // An existing entry is returned untouched, so id and button are set only on creation.
    // References into a std::map stay valid while other pointers are added.
    auto [it, added] = pointers_.try_emplace(id);
    if (added) {
        it->second.pointerId = id;
        it->second.button = button;
    }
    return it->second;
}

bool EventSystem::Quiet() const {
    if (Input::touchCount() > 0) return false;
    for (int button = 0; button < 3; ++button)
        if (Input::GetMouseButton(button) || Input::GetMouseButtonDown(button) ||
            Input::GetMouseButtonUp(button))
            return false;
    // Only the mouse's primary pointer outlives its presses.
    if (pointers_.size() != 1) return false;
    // The primary entry is created by the first full pass, so the first frame is never quiet. Its
    // stored position is the one from the last full pass, so any mouse move since then ends the
    // quiet.
    const auto primary = pointers_.find(kPrimaryPointerId);
    return primary != pointers_.end() && !primary->second.pressed && !primary->second.pointerEnter &&
           primary->second.position == Input::mousePosition();
}

void EventSystem::Process() {
    if (current() != this) return;
    // A quiet frame cannot send an event, so it is not hit-tested at all: most frames of a
    // headless run, or of a player watching the crowd dig, would test every graphic for nothing.
    // An element that comes to lie under a still mouse is entered at the mouse's next move.
    if (Quiet()) return;
    UISystem& ui = Engine::Current().GetSystem<UISystem>();
    ui.UpdateLayouts();
    const std::vector<Graphic*> graphics = ui.CollectGraphics();
    std::vector<GameObject*> hits;
    {
        // Hit-test every pointer before any handler runs: handlers may move things around.
        RectTransform::FreshLayoutScope fresh;
        // Slot 0 is the mouse and slot i + 1 is touch i. Touches skipped further down still fill
        // their slot, which keeps the indices aligned.
        hits.push_back(Topmost(Input::mousePosition(), graphics));
        for (int i = 0; i < Input::touchCount(); ++i)
            hits.push_back(Topmost(Input::GetTouch(i).position, graphics));
    }

    // The mouse's buttons share one position; only the primary one moves in and out of objects.
    const Vector2 mouse = Input::mousePosition();
    GameObject* mouseHit = hits[0];
    struct MouseButton {
        int id;
        int button;
        PointerEventData::InputButton kind;
    };
    static constexpr MouseButton kButtons[] = {
        {kPrimaryPointerId, 0, PointerEventData::InputButton::Left},
        {kRightPointerId, 1, PointerEventData::InputButton::Right},
        {kMiddlePointerId, 2, PointerEventData::InputButton::Middle},
    };
    for (const MouseButton& b : kButtons) {
        const bool down = Input::GetMouseButtonDown(b.button);
        const bool up = Input::GetMouseButtonUp(b.button);
        // The primary pointer is processed every full pass because it carries the hover. The other
        // buttons matter only from press to release, and an existing entry keeps them going while
        // held.
        if (b.id != kPrimaryPointerId && !down && !up && !pointers_.contains(b.id)) continue;
        ProcessPointer(Pointer(b.id, b.kind), mouse, down, up, b.id == kPrimaryPointerId, mouseHit);
        if (b.id != kPrimaryPointerId && !pointers_.at(b.id).pressed) pointers_.erase(b.id);
    }

    // Every other finger is a pointer of its own, alive while it touches.
    std::vector<int> seen;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        // Finger 0 was already handled as the mouse, so taking it here would send its events
        // twice. Negative ids would collide with the mouse button keys.
        if (t.fingerId == kPrimaryPointerId || t.fingerId < 0) continue;
        seen.push_back(t.fingerId);
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        PointerEventData& data = Pointer(t.fingerId, PointerEventData::InputButton::Left);
        ProcessPointer(data, t.position, t.phase == TouchPhase::Began, ended, true,
                       hits[static_cast<size_t>(i) + 1]);
        if (ended) {
            EnterAndExit(data, nullptr);
            pointers_.erase(t.fingerId);
        }
    }
    // Fingers that vanished without an end (input reset) leave quietly.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        // Only keys above 0 are fingers; the test keeps the mouse's entries (0, -2 and -3) from
        // being dropped here.
        if (it->first > kPrimaryPointerId && std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
            EnterAndExit(it->second, nullptr);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
}

void EventSystem::ProcessPointer(PointerEventData& data, Vector2 position, bool pressed, bool released,
                                 bool tracksHover, GameObject* hit) {
    // A press starts with no movement: if the last touch ended at (100, 100) and the next lands at
    // (700, 400), the delta is 0 and not (600, 300).
    data.delta = pressed ? Vector2{0, 0} : position - data.position;
    data.position = position;
    data.pointerCurrentRaycast = hit;
    if (tracksHover) EnterAndExit(data, hit);
    if (pressed) Press(data, hit);
    Drag(data);
    if (released) Release(data, hit);
}

void EventSystem::Press(PointerEventData& data, GameObject* hit) {
    data.pressed = true;
    data.eligibleForClick = true;
    data.dragging = false;
    data.pressPosition = data.position;
    data.pointerPressRaycast = hit;

    // The handler runs before `pointerPress`, `rawPointerPress` and `pointerDrag` are set for this
    // press, so it can't read them yet, and values it writes there are overwritten below.
    GameObject* target = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that only listens for clicks still takes the press, so its click can come.
    if (target == nullptr) target = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);

    const double now = Time::unscaledTime();
    if (target != nullptr && target == data.pointerPress.get() && now - data.clickTime < kMultiClickSeconds) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = target;
    data.rawPointerPress = hit;
    // Searched from the hit object, not from the press target, so the two may differ: a button in
    // a scrolling list takes the press while the list takes the drag.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
}

void EventSystem::Drag(PointerEventData& data) {
    if (!data.pressed) return;
    if (!data.dragging) {
        const Vector2 moved = data.position - data.pressPosition;
        const float threshold = static_cast<float>(dragThreshold_);
        // Squared lengths avoid a root. With a threshold of 10, a move of (6, 8) gives 100, which
        // is not below 100, so the drag starts. Once `dragging` is set the distance is not checked
        // again, even if the pointer comes back.
        if (glm::dot(moved, moved) < threshold * threshold) return;
        data.dragging = true;
        data.eligibleForClick = false;
        if (GameObject* drag = data.pointerDrag.get()) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                                      [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            // Dragging something else (a list around a button) ends the button's press now.
            GameObject* press = data.pointerPress.get();
            if (press != nullptr && press != drag) {
                ExecuteEvents::Execute<IPointerUpHandler>(press,
                                                          [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
                // Cleared so that Release doesn't send this object a second up.
                data.pointerPress.reset();
            }
        }
    }
    // Read again because the handlers above may have destroyed the object. The frame that starts a
    // drag can also send its first OnDrag, whose delta is that frame's movement only: two moves of
    // 6 pixels start the drag on the second, with a delta of 6, not 12.
    if (GameObject* drag = data.pointerDrag.get(); drag != nullptr && data.delta != Vector2{0, 0}) {
        ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::Release(PointerEventData& data, GameObject* hit) {
    if (!data.pressed) return;
    GameObject* press = data.pointerPress.get();
    if (press != nullptr) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    }
    // The up handler may have destroyed or moved things: look again.
    press = data.pointerPress.get();
    // Looked up from what lies under the pointer now, so a press released elsewhere finds another
    // handler, or none, and gives no click.
    GameObject* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    if (press != nullptr && press == clickTarget && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (GameObject* drag = data.pointerDrag.get(); drag != nullptr && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    // Cleared only after the handlers, so OnPointerUp and OnEndDrag can still read whether this
    // was a drag.
    data.pressed = false;
    data.eligibleForClick = false;
    data.dragging = false;
    data.pointerPress.reset();
    data.rawPointerPress.reset();
    data.pointerDrag.reset();
}

void EventSystem::EnterAndExit(PointerEventData& data, GameObject* target) {
    GameObject* old = data.pointerEnter.get();
    // Two nulls don't return early: when the old target was destroyed it reads as null too, and
    // its surviving ancestors in `hovered` still need their exit.
    if (old == target && target != nullptr) return;
    // Prune objects destroyed since the last frame.
    std::erase_if(data.hovered, [](const WeakRef<GameObject>& h) { return !h; });

    // Objects above both the old and the new target stay entered.
    GameObject* common = nullptr;
    if (old != nullptr && target != nullptr) {
        // Climbs from the old target to the nearest object that also holds the new one. Going from
        // Panel/Row/A to Panel/Row/B gives Row, so only A exits and only B enters. If the new
        // target is itself an ancestor of the old one, it is the common object and nothing enters.
        for (GameObject* o = old; o != nullptr && common == nullptr; o = o->parentObject()) {
            if (IsAncestorOrSelf(o, target)) common = o;
        }
    }
    std::vector<WeakRef<GameObject>> leaving;
    for (const WeakRef<GameObject>& h : data.hovered) {
        if (common == nullptr || !IsAncestorOrSelf(h.get(), common)) leaving.push_back(h);
    }
    // Taken out before the exit handlers run, so `hovered` no longer lists the objects being left
    // when they are told.
    std::erase_if(data.hovered, [&](const WeakRef<GameObject>& h) {
        return std::find(leaving.begin(), leaving.end(), h) != leaving.end();
    });
    // Counts the object and its ancestors, so a root is 1. Sorting by the larger count first makes
    // children exit before their parents.
    auto depth = [](const WeakRef<GameObject>& h) {
        int d = 0;
        for (const GameObject* o = h.get(); o != nullptr; o = o->parentObject())
            ++d;
        return d;
    };
    std::stable_sort(leaving.begin(), leaving.end(),
                     [&](const auto& a, const auto& b) { return depth(a) > depth(b); });
    for (const WeakRef<GameObject>& h : leaving) {
        ExecuteEvents::Execute<IPointerExitHandler>(h.get(),
                                                    [&](IPointerExitHandler& e) { e.OnPointerExit(data); });
    }
    // Set between the two rounds: exit handlers still see the old target here, enter handlers the
    // new one.
    data.pointerEnter = target;
    if (target == nullptr) return;

    std::vector<GameObject*> entering;
    for (GameObject* o = target; o != nullptr && o != common; o = o->parentObject())
        entering.push_back(o);
    // Enter from the deepest object upwards; leave the same way.
    for (GameObject* o : entering) {
        data.hovered.emplace_back(o);
        ExecuteEvents::Execute<IPointerEnterHandler>(
            o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

}  // namespace engine
