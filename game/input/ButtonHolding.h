// The game's press button: turns the interface's pointer events on its element into three scene
// events (pressed, released, clicked) and gives the element its feel from a shared
// ButtonAnimations: an idle pulse, a quick scale change while held, a return to rest on release.
// What a press does is whatever the scene binds to the events; the button never repeats an action
// while held.
//
//     auto* buy = card->AddComponent<game::ButtonHolding>();
//     buy->data = game::ButtonAnimations::Find(feels, game::ButtonAnimations::kCardFeel);
//     buy->onClickEvent.AddListener(engine::Delegate<void()>(upgrade, &Upgrade::Buy));
//
// Pointer entry points: a press on the element is Down(); its release, wherever it happens, and
// the pointer leaving the element are Up() while a press is in progress; a click (press and
// release on the element without a drag, as the event system tells them) raises onClickEvent
// after onUpEvent. Only the primary button (the left mouse button, any finger) presses.
//
// Two states: resting (the pulse running or waiting) and pressed. Every down raises onDownEvent,
// also during a press; up, exit, or a drag of more than kCancelDragPixels with onScrollRect end the
// press and raise onUpEvent once. Disabling returns to rest silently: the tween stops, the scale
// is the rest scale again, the press is forgotten and the routines stop.
//
// The press, the release and the pulse share one tween slot; each new animation stops the previous
// one where it is, without completing it. Every time is scaled game time.
//
// The button takes no drags itself, so a scrolling list around it still gets them; it watches
// its pointer's position instead.
//
// The element's hit-test switch (its Image's raycast target) is how a press is cut off and how
// presses are blocked, and two choices keep a button from being left dead:
//   - A press cancelled by a drag in a scrolling list stops the element's hits only for the rest of
//     that press: they come back when its pointer is released (with blockRaycastingAfterClick, the
//     block decides when instead). Otherwise the element could never be pressed again, since the
//     down that would restore its hits can no longer reach it.
//   - Disabling the button ends its block and any cut-off press, and gives the element back the
//     hits the button took away, so a button disabled while blocked works again once re-enabled.
// While blocked, the button also ignores presses that still reach it through a child graphic that
// catches hits (a price label, say), so the block holds whatever the element is made of; and a
// press that was cancelled, or outlived a disabling of the button, ends without a click.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/WeakRef.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/EventHandlers.h"
#include "game/input/ButtonAnimations.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace game {

class ButtonHolding : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerExitHandler,
                      public engine::IPointerClickHandler {
  public:
    // How far, in screen pixels, a press in a scrolling list may move before it is cancelled.
    static constexpr float kCancelDragPixels = 50;

    // ---- Scene data.

    // The feel; null means no animation at all (the events are raised all the same).
    std::shared_ptr<const ButtonAnimations> data;
    engine::SceneEvent<> onDownEvent;
    engine::SceneEvent<> onUpEvent;
    engine::SceneEvent<> onClickEvent;
    // Animate animTarget instead of the element itself; read at creation.
    bool overrideAnimTarget = false;
    engine::WeakRef<engine::Transform> animTarget;
    // The element sits in a scrolling list: dragging it cancels the press.
    bool onScrollRect = false;
    // Block presses for blockingDelay seconds (scaled time) after each release.
    bool blockRaycastingAfterClick = false;
    float blockingDelay = 1;

    // ---- Operations.

    // Raises onDownEvent; with onScrollRect, the element catches hits again and the drag watch
    // starts from the pointer's position; unless already pressed, plays the press animation and
    // the button is pressed.
    void Down();
    // Raises onUpEvent; with blockRaycastingAfterClick, starts the block; plays the release
    // animation, which resumes the pulse when it ends; the button rests.
    void Up();
    // The idle pulse: after `interval`, from the rest scale ÷ animStrength to the rest scale ×
    // animStrength over `duration`, eased by loopCurve, again and again, the interval included.
    // Nothing without data or with loopAnim off.
    void StartLoopingAnim();

    // ---- State, for the scene and tests.

    bool isDown() const { return alreadyDown; }
    // True from a release that started a block until the block ends.
    bool isBlocked() const { return blocked_; }
    // The transform the button scales (null when it has gone), and its rest scale.
    engine::Transform* animatedTransform() const { return target.get(); }
    engine::Vector3 restScale() const { return initialScale; }
    const engine::TweenHandle& animation() const { return currentTween; }

    // ---- Engine calls.

    // At creation: the target (animTarget when overriding and set, else the element) and its rest
    // scale. Set the fields in a scene build or on an inactive object; set right after AddComponent
    // on a live object, they are taken up at the button's start instead.
    void Awake() override;
    // Starts the pulse.
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

  private:
    engine::Routine DragWatch();
    engine::Routine Block();
    // The screen position of the pointer that pressed, as the event system sees it.
    engine::Vector2 PointerPosition() const;
    // Whether that pointer is still held.
    bool PointerHeld() const;
    // Turns the element's hit-test switch, remembering whether the button has turned it off.
    void SetHits(bool on);

    engine::Transform* t = nullptr;
    engine::WeakRef<engine::Image> image;
    bool alreadyDown = false;
    engine::Vector3 startTouchPos{0, 0, 0};
    engine::Vector3 dragTouchPos{0, 0, 0};
    engine::TweenHandle currentTween;
    engine::WeakRef<engine::Transform> target;
    engine::Vector3 initialScale{1, 1, 1};

    int pointerId_ = 0;
    bool blocked_ = false;
    // Whether the current press may still end in a click: not when it reached the button during a
    // block, was cancelled by a drag, or the button was disabled since.
    bool clickArmed_ = false;
    bool hitsTakenAway_ = false;
    engine::RoutineHandle dragWatch_;
    engine::RoutineHandle block_;
};

}  // namespace game
