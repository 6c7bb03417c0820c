/*
 * Takes one coin through a routine: a random tumble under physics, then an eased flight of the
 * body, by then kinematic, to the counter's icon. moneyAmount is the part of a payout that the
 * counter does not show yet; CoinsPool has credited the balance before the launch, so landing
 * raises the visual value only. SpawnedWithForce starts the routine, and its last step, Land,
 * queues the coin in the pool again and switches it off.
 */
#include "game/progression/Coin3D.h"

#include "game/progression/ProgressionNotifications.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/ItemUISetter.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyManager.h"
#include "game/progression/CoinsPool.h"

namespace game {

namespace {
// Turns `transform` the shortest way so that its up axis points along `direction`.
void PointUp(engine::Transform& transform, engine::Vector3 direction) {
    const engine::Vector3 to = engine::math::Normalized(direction);
    // In Flight the blend of two directions is zero when the camera looks exactly against the
    // starting up axis and e is 0.5; such a frame keeps the rotation it has.
    if (engine::math::SqrMagnitude(to) == 0) return;
    const engine::Vector3 from = transform.up();
    const float angle = engine::math::Angle(from, to);
    if (angle == 0) return;
    engine::Vector3 axis = glm::cross(from, to);
    // Opposite directions: any axis across the up axis does.
    if (engine::math::SqrMagnitude(axis) < engine::math::kEpsilon) axis = transform.right();
    transform.setRotation(engine::math::AngleAxis(angle, axis) * transform.rotation());
}
}  // namespace

void Coin3D::Awake() {
    mainCam = engine::Camera::main();
    rb = GetComponent<engine::Rigidbody>();
    gameObject()->SetActive(false);
}

MoneyData* Coin3D::Money() const {
    if (moneyData) return moneyData.get();
    MoneyManager* manager = MoneyManager::Instance();
    return manager ? manager->moneyData.get() : nullptr;
}

void Coin3D::ShowOnCounter() {
    if (MoneyData* money = Money())
        money->SetVisualValue(money->VisualValue() + static_cast<float>(moneyAmount));
    // Cleared so that a second call adds 0 instead of showing the same share twice.
    moneyAmount = 0;
}

void Coin3D::SpawnedWithForce(engine::Vector3 position, engine::Quaternion rotation, int amount,
                              engine::Vector3 force, float strength, engine::Transform* parent) {
    // The old routine has to stop first, or two of them would move the coin and both would land
    // it. Its share is shown here because moneyAmount is overwritten further down.
    if (flying()) {
        StopCoroutine(flight_);
        ShowOnCounter();
    }
    engine::Transform* t = transform();
    // The last landing left the scale at 0.2, and Flight reads the scale set here as the start of
    // its shrinking.
    t->setLocalScale({1, 1, 1});
    t->SetParent(parent);
    gameObject()->SetActive(true);
    t->SetPositionAndRotation(position, rotation);
    moneyAmount = amount;
    if (engine::Rigidbody* body = rb.get()) {
        // Undoes what the last flight switched off; a kinematic body would not answer to the
        // impulses below.
        body->setIsKinematic(false);
        body->setDetectCollisions(true);
        body->AddForce(force * strength, engine::ForceMode::Impulse);
        body->AddTorque(force * strength, engine::ForceMode::Impulse);
    }
    flight_ = StartCoroutine(Flight());
}

engine::Vector3 Coin3D::FlightTarget(engine::Vector3 fallback) {
    // The camera caught in Awake may be gone by now, so an empty reference is looked up again.
    if (!mainCam) mainCam = engine::Camera::main();
    engine::Camera* camera = mainCam.get();
    MoneyData* money = Money();
    ItemUISetter* display = money ? money->itemUISetter() : nullptr;
    engine::RectTransform* icon = display ? display->iconRect.get() : nullptr;
    if (camera == nullptr || icon == nullptr) return fallback;
    engine::Vector3 screen = icon->transform()->position();
    screen.z = iconDepth;
    return camera->ScreenToWorldPoint(screen);
}

engine::Routine Coin3D::Flight() {
    const float tumble = engine::Random::Range(kMinTumbleSeconds, kMaxTumbleSeconds);
    for (float t = 0; t < tumble;) {
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }

    // From here the path is set by hand, so physics must let go of the body, or velocity and
    // contacts would pull it off the path.
    if (engine::Rigidbody* body = rb.get()) {
        body->setIsKinematic(true);
        body->setDetectCollisions(false);
    }
    engine::Transform& self = *transform();
    // Each frame blends from these fixed starting values, not from the last pose, so the coin
    // still arrives exactly when the icon or the camera moves during the flight.
    const engine::Vector3 p0 = self.position();
    const engine::Vector3 u0 = self.up();
    const engine::Vector3 s0 = self.localScale();
    const engine::Vector3 landingScale(kLandingScale, kLandingScale, kLandingScale);
    for (float t = 0; t < 1;) {
        t += engine::Time::deltaTime() * kFlightRate;
        // Starts slowly and speeds up: t = 0.5 gives 1 - cos(45°) = 0.29. The last step may
        // overshoot, as t = 1.04 gives 1.06, and the clamp then puts the coin right on the target.
        const float e = engine::math::Clamp01(1 - std::cos(t * engine::math::kPi / 2));
        const engine::Vector3 target = FlightTarget(p0);
        self.setPosition(p0 + (target - p0) * e);
        const engine::Camera* camera = engine::Camera::main();
        const engine::Vector3 facing = camera ? camera->transform()->forward() : u0;
        PointUp(self, u0 + (facing - u0) * e);
        // Holds the shrinking back to the end: at t = 0.5, q is 0.0625 and a coin of scale 1 is
        // still at 0.95.
        const float q = engine::math::Clamp01(t * t * t * t);
        self.setLocalScale(s0 + (landingScale - s0) * q);
        co_await engine::NextFrame{};
    }
    Land();
}

void Coin3D::Land() {
    ShowOnCounter();
    ProgressionNotifications::CoinLanded().Invoke();
    // Queued before going idle: this routine ends at its next wait, and the coin must be ready
    // for the next payout by then.
    if (CoinsPool* pool = CoinsPool::Instance()) pool->EnqueueCoin(this);
    gameObject()->SetActive(false);
}

}  // namespace game
