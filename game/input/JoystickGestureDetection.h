// The on-screen joystick's touch area: it turns presses, drags and releases on its rectangle into
// the joystick record of a JoystickData value, which the avatar's controller and the joystick's
// drawing read. The stick's own rules (how a press sets the target, how the stick eases toward
// it) belong to the subclasses: a two-axis and a one-axis stick.
//
// Pointer positions are taken into the rectangle's local space (origin at its centre, where its
// pivot is put at creation), the same space as the record's positionInRect and radius.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"
#include "game/input/GestureDetectionBase.h"
#include "game/input/JoystickData.h"

namespace engine {
class PointerEventData;
class RectTransform;
}  // namespace engine

namespace game {

class JoystickGestureDetection : public GestureDetectionBase,
                                 public engine::IPointerDownHandler,
                                 public engine::IPointerUpHandler,
                                 public engine::IDragHandler {
  public:
    // Takes the rectangle of this object and puts its pivot at its centre.
    void Awake() override;
    // Each frame: the record = OnUpdate(record).
    void Update() override;

    // Press: p = the pointer in local space; delta = p - previousPosition; the record =
    // OnStart(event, record); previousPosition = p. A drag does the same with OnMove; a release
    // writes OnEnd(event, record). A pointer that cannot be taken into the rectangle's space (a
    // rectangle scaled to nothing) changes nothing.
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // The record as the joystick's value holds it; all zero when it has none.
    JoystickInput CurrentRecord() const;
    // Whether the current press (or the last one, once released) has dragged the stick: a drag
    // steers, while a press that stays put is a tap on whatever the area covers. Cleared by the
    // next press.
    bool pressHasSteered() const { return pressHasSteered_; }
    // Where the stick is heading.
    engine::Vector2 targetJoyStickValue() const { return _targetJoyStickValue; }

    // Scene data (the switches are off until the scene turns them on).
    std::shared_ptr<JoystickData> joystickData;
    // Release returns the stick's target to zero.
    bool autoReset = false;
    // A press outside the stick moves the stick's centre to the press point.
    bool floating = false;
    // The stick follows the finger's movement rather than its offset from the centre.
    bool useDelta = false;
    // 0: the stick jumps to its target; toward 1: it eases more slowly (it closes 1 - damping of
    // the gap each frame).
    float damping = 0;

    // State.
    engine::Vector2 previousPosition{0, 0};
    engine::Vector2 delta{0, 0};

    // Squared distances between stick and target below this count as arrived.
    static constexpr float kArrivedSqrDistance = 1e-10f;

  protected:
    // The stick's rules, each returning the new record.
    virtual JoystickInput OnUpdate(JoystickInput input) = 0;
    virtual JoystickInput OnStart(engine::PointerEventData& eventData, JoystickInput input) = 0;
    virtual JoystickInput OnEnd(engine::PointerEventData& eventData, JoystickInput input) = 0;
    virtual JoystickInput OnMove(engine::PointerEventData& eventData, JoystickInput input) = 0;

    // The pointer of `eventData` in the rectangle's local space; none when it cannot be taken there.
    std::optional<engine::Vector2> LocalPosition(const engine::PointerEventData& eventData) const;
    // The stick is within kArrivedSqrDistance (squared) of its target.
    bool Arrived(const JoystickInput& input) const;
    // The stick moved toward the target by 1 - damping of the gap (clamped to [0, 1]); the record
    // unchanged once the stick has arrived.
    JoystickInput EaseTowardTarget(JoystickInput input) const;
    // `offset` over `radius`: zero for a radius that is not positive, so a broken record never
    // sends an infinite stick to the avatar.
    static engine::Vector2 OverRadius(engine::Vector2 offset, float radius);
    // Scaled down to length 1 when longer.
    static engine::Vector2 ClampToUnit(engine::Vector2 v);

    engine::RectTransform* _rectTransform = nullptr;
    engine::Vector2 _targetJoyStickValue{0, 0};

  private:
    void Write(const JoystickInput& input);

    bool pressHasSteered_ = false;
};

}  // namespace game
