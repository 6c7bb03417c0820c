/*
 * Turns pointer events into press, release and click events, and scales the target to match.
 * OnPointerDown leads to Down(), and OnPointerUp, OnPointerExit or the drag watch leads to Up(),
 * with alreadyDown deciding whether there is a press left to end. Two routines run beside this:
 * DragWatch cuts off a press that strays too far, and Block keeps presses out for a while after a
 * release. Both switch the element's hits through SetHits, and OnDisable undoes whatever either
 * left behind.
 */
#include "game/input/ButtonHolding.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"

namespace game {

namespace {

// A feel built in code with a strength of 0 (or worse) would scale the element to infinity or
// flip it; such a feel animates nothing instead.
float StrengthOf(const ButtonAnimations& data) {
    // With 1, multiplying and dividing give the same rest scale, so the tweens still run and
    // complete without any visible change. The finite test also turns away NaN.
    return std::isfinite(data.animStrength) && data.animStrength > 0 ? data.animStrength : 1.0f;
}

bool IsPrimaryButton(const engine::PointerEventData& eventData) {
    return eventData.button == engine::PointerEventData::InputButton::Left;
}

}  // namespace

void ButtonHolding::Awake() {
    t = transform();
    image = GetComponent<engine::Image>();
    engine::Transform* chosen = overrideAnimTarget && animTarget ? animTarget.get() : t;
    target = chosen;
    // Read before OnEnable can start a pulse, since every later scale is computed from this value
    // and a reading taken mid-animation would shift the rest size.
    initialScale = chosen->localScale();
}

void ButtonHolding::OnEnable() {
    StartLoopingAnim();
}

void ButtonHolding::Start() {
    // Outside a scene build, Awake and OnEnable run inside AddComponent, before the caller sets
    // the fields: take up a target or a feel given since, before the button's first frame.
    if (alreadyDown) return;
    engine::Transform* wanted = overrideAnimTarget && animTarget ? animTarget.get() : t;
    if (wanted != target.get()) {
        // The old tween has to stop before the previous target gets its scale back, or it would go
        // on scaling an element the button has let go.
        currentTween.Kill();
        if (engine::Transform* previous = target.get()) previous->setLocalScale(initialScale);
        target = wanted;
        initialScale = wanted->localScale();
        StartLoopingAnim();
    } else if (!currentTween.IsActive()) {
        // Same target but no tween: OnEnable may have found no feel, so the pulse gets a second
        // chance here.
        StartLoopingAnim();
    }
}

void ButtonHolding::OnDisable() {
    // A feel swapped away mid-animation still leaves a tween to undo.
    const bool animated = data != nullptr || currentTween.IsActive();
    currentTween.Kill();
    // With neither a feel nor a tween, the scale is left alone, so a value set by other code
    // survives.
    if (engine::Transform* scaled = target.get(); animated && scaled != nullptr)
        scaled->setLocalScale(initialScale);
    alreadyDown = false;
    clickArmed_ = false;
    blocked_ = false;
    // Stopping the routines cuts off their last steps, which would have cleared blocked_ and given
    // the hits back, so this method does both itself.
    StopAllCoroutines();
    dragWatch_ = {};
    block_ = {};
    if (hitsTakenAway_) SetHits(true);
}

void ButtonHolding::StartLoopingAnim() {
    if (data == nullptr || !data->loopAnim) return;
    engine::Transform* animated = target.get();
    if (animated == nullptr) return;
    currentTween.Kill();
    const float strength = StrengthOf(*data);
    // With a rest scale of 1 and a strength of 1.25, the pulse grows from 0.8 to 1.25.
    engine::Tween& pulse = engine::DOScale(*animated, initialScale * strength, data->duration)
                               .From(initialScale / strength)
                               .SetEase(data->loopCurve)
                               .SetDelay(data->interval);
    engine::TweenHandle handle = pulse;
    // A restart waits the interval again; looping the tween itself would skip it.
    pulse.OnComplete([handle]() mutable { handle.Restart(true); });
    currentTween = handle;
}

void ButtonHolding::Down() {
    onDownEvent.Invoke();
    // A listener that turned the button off has already put it to rest.
    if (!isActiveAndEnabled()) return;
    if (onScrollRect) {
        SetHits(true);
        const engine::Vector2 position = PointerPosition();
        startTouchPos = {position.x, position.y, 0};
        dragTouchPos = startTouchPos;
        // An earlier watch may still be waiting for its pointer's release. The hits it would have
        // restored are already back, so it can be dropped.
        StopCoroutine(dragWatch_);
        dragWatch_ = StartCoroutine(DragWatch());
    }
    // A second down during a press has raised its event and restarted the drag watch by now, but
    // must not replay the scale animation.
    if (alreadyDown) return;
    if (data != nullptr && data->inputAnim) {
        if (engine::Transform* animated = target.get()) {
            currentTween.Kill();
            const float strength = StrengthOf(*data);
            const engine::Vector3 pressed =
                data->scaleWay == ScaleWay::Increase ? initialScale * strength : initialScale / strength;
            currentTween =
                engine::DOScale(*animated, pressed, data->downAnimDuration).SetEase(data->downEaseType);
        }
    }
    alreadyDown = true;
}

void ButtonHolding::Up() {
    onUpEvent.Invoke();
    alreadyDown = false;
    if (!isActiveAndEnabled()) return;
    if (blockRaycastingAfterClick) {
        // A block cut short here leaves blocked_ set and the hits off, and the new one carries on
        // from there with the full delay.
        StopCoroutine(block_);
        block_ = StartCoroutine(Block());
    }
    if (data != nullptr && data->inputAnim) {
        if (engine::Transform* animated = target.get()) {
            currentTween.Kill();
            // The tween is killed when the button is disabled, so it never outlives `this`.
            currentTween = engine::DOScale(*animated, initialScale, data->upAnimDuration)
                               .SetEase(data->upEaseType)
                               .OnComplete([this] { StartLoopingAnim(); });
        }
    }
}

void ButtonHolding::OnPointerDown(engine::PointerEventData& eventData) {
    if (!IsPrimaryButton(eventData)) return;
    if (blocked_) {
        // Disarmed so that a press begun during a block gives no click, even if the block ends
        // before the release.
        clickArmed_ = false;
        return;
    }
    // Both fields are set before Down(), which reads the pointer's position by this id. A listener
    // that disables the button there clears clickArmed_, and arming it afterwards would undo that.
    pointerId_ = eventData.pointerId;
    clickArmed_ = true;
    Down();
}

void ButtonHolding::OnPointerUp(engine::PointerEventData& eventData) {
    if (!IsPrimaryButton(eventData)) return;
    // The press may already have ended by an exit or a drag, and onUpEvent must not be raised
    // twice for it.
    if (alreadyDown) Up();
}

void ButtonHolding::OnPointerExit(engine::PointerEventData&) {
    if (alreadyDown) Up();
}

void ButtonHolding::OnPointerClick(engine::PointerEventData& eventData) {
    if (!IsPrimaryButton(eventData) || !clickArmed_) return;
    // Disarmed before the listeners run, so one press gives at most one click.
    clickArmed_ = false;
    onClickEvent.Invoke();
}

engine::Routine ButtonHolding::DragWatch() {
    for (;;) {
        // The wait comes first because Down() starts this routine before it sets alreadyDown, and
        // an earlier check could find it still false.
        co_await engine::NextFrame{};
        if (!alreadyDown) co_return;
        const engine::Vector2 position = PointerPosition();
        dragTouchPos = {position.x, position.y, 0};
        // Measured in a straight line from the start: 30 pixels across and 40 down is exactly 50
        // and keeps the press, while 30 and 41 cancels it.
        if (glm::distance(dragTouchPos, startTouchPos) > kCancelDragPixels) break;
    }
    // Hits and click are taken away before Up() runs the listeners, so if one of them disables the
    // button, OnDisable sees hitsTakenAway_ and restores the hits.
    SetHits(false);
    clickArmed_ = false;
    Up();
    if (blockRaycastingAfterClick) co_return;
    co_await engine::WaitWhile{[this] { return PointerHeld(); }};
    SetHits(true);
}

engine::Routine ButtonHolding::Block() {
    blocked_ = true;
    SetHits(false);
    // A negative or NaN delay fails the comparison and becomes 0.
    co_await engine::WaitForSeconds{blockingDelay > 0 ? blockingDelay : 0.0f};
    blocked_ = false;
    SetHits(true);
}

engine::Vector2 ButtonHolding::PointerPosition() const {
    if (const engine::EventSystem* events = engine::EventSystem::current()) {
        if (const engine::PointerEventData* pointer = events->GetPointerEventData(pointerId_))
            return pointer->position;
    }
    return engine::Input::mousePosition();
}

bool ButtonHolding::PointerHeld() const {
    const engine::EventSystem* events = engine::EventSystem::current();
    const engine::PointerEventData* pointer =
        events != nullptr ? events->GetPointerEventData(pointerId_) : nullptr;
    // A pointer the event system no longer knows counts as released, so DragWatch stops waiting
    // and restores the hits.
    return pointer != nullptr && pointer->pressed;
}

void ButtonHolding::SetHits(bool on) {
    if (engine::Image* element = image.get()) element->setRaycastTarget(on);
    hitsTakenAway_ = !on;
}

}  // namespace game
