// A physical coin of a payout: launched with an impulse, it tumbles under physics for one to two
// seconds, then flies (without collisions) into the money counter's icon, shrinking and turning
// its face to the camera, and raises the counter by what it carries as it lands. Kept by the
// CoinsPool, idle (inactive) between flights.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
class Rigidbody;
}  // namespace engine

namespace game {

class MoneyData;

class Coin3D : public engine::Component {
  public:
    // Seconds of scaled time the coin tumbles before its flight: random in [min, max].
    static constexpr float kMinTumbleSeconds = 1.0f;
    static constexpr float kMaxTumbleSeconds = 2.0f;
    // The flight's progress per second of scaled time (a flight of 0.4 s).
    static constexpr float kFlightRate = 2.5f;
    // The local scale a coin arrives with, on each axis.
    static constexpr float kLandingScale = 0.2f;

    // At creation: captures the main camera and its own physics body, then goes idle (inactive).
    void Awake() override;

    // Scale 1, under `parent`, active at `position` and `rotation`, dynamic with collisions on,
    // carrying `amount`; force × strength is applied as an impulse and as an impulse torque; then
    // the tumble, the flight and the landing. A coin launched again before it landed first shows
    // what it carried on the counter, so no amount is lost from the display.
    void SpawnedWithForce(engine::Vector3 position, engine::Quaternion rotation, int amount,
                          engine::Vector3 force, float strength, engine::Transform* parent);

    // From the launch until the landing.
    bool flying() const { return !flight_.isDone(); }

    // Scene data: the money whose counter the coin lands on (the MoneyManager's when empty).
    std::shared_ptr<MoneyData> moneyData;
    // World units in front of the camera at which the counter's icon is aimed for: the screen
    // point alone names a line, not a place.
    float iconDepth = 5.0f;

    engine::WeakRef<engine::Camera> mainCam;
    engine::WeakRef<engine::Rigidbody> rb;
    int moneyAmount = 0;

  private:
    engine::Routine Flight();
    // Where the counter's icon is, seen through the camera at iconDepth; `fallback` when there is
    // no camera or no icon to fly to, so such a coin lands where it is.
    engine::Vector3 FlightTarget(engine::Vector3 fallback);
    MoneyData* Money() const;
    void ShowOnCounter();
    void Land();

    engine::RoutineHandle flight_;
};

}  // namespace game
