/*
 * Plays the bill burst as two chained tween stages. MoneyBurst creates the bills and starts their
 * spring, and each spring's completion hands its bill to FlyToTarget, which destroys it at the
 * end. Bills and target are held weakly between the stages, because either may be gone by the time
 * a callback runs.
 */
#include "game/progression/Bills.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Prefab.h"
#include "engine/tween/TransformTweens.h"

namespace game {

void Bills::MoneyBurst() {
    engine::Transform* start = startPosition.get();
    if (start == nullptr || !billTemplate) {
        engine::Log::Warning(std::string("[WARNING] Bills on ") + gameObject()->name() + " has no " +
                             (start == nullptr ? "start position" : "bill template") +
                             "; no bills are shown");
        return;
    }
    // Drops references to bills already destroyed so the list does not grow with every burst;
    // bills still in flight from an earlier one stay listed.
    std::erase_if(bills,
                  [](const engine::WeakRef<engine::GameObject>& bill) { return bill.get() == nullptr; });
    for (int i = 0; i < billsGenerated; ++i) {
        // Drawn per bill, between 0.8 * 0.8 = 0.64 and 1.2 * 0.8 = 0.96 seconds, so the bills do
        // not all land together.
        const float travel = engine::Random::Range(kTravelMinFactor, kTravelMaxFactor) * kTravelSeconds;
        engine::GameObject* bill = engine::Instantiate(*billTemplate, start);
        bills.emplace_back(bill);
        engine::Transform& t = *bill->transform();
        const engine::Vector3 springTo =
            start->position() + engine::Random::insideUnitSphere() * randomRadius;
        engine::DOScale(t, kSpringScale, kSpringSeconds).SetEase(engine::Ease::OutCubic);
        engine::WeakRef<engine::Transform> billRef(&t);
        engine::DOMove(t, springTo, kSpringSeconds)
            .SetEase(engine::Ease::OutCubic)
            .OnComplete([billRef, target = targetPosition, travel] {
                if (engine::Transform* flying = billRef.get()) FlyToTarget(*flying, target, travel);
            });
    }
}

void Bills::FlyToTarget(engine::Transform& bill, engine::WeakRef<engine::Transform> target, float travel) {
    engine::WeakRef<engine::GameObject> billObject(bill.gameObject());
    auto land = [billObject] {
        if (engine::GameObject* landed = billObject.get()) engine::Destroy(landed);
    };
    engine::Tween& shrink = engine::DOScale(bill, 0.0f, travel).SetEase(engine::Ease::InQuint);
    // The target's position is read once here, so a target that moves during the flight is not
    // followed. Both tweens last equally long, and landing is attached to just one of them.
    if (engine::Transform* to = target.get())
        engine::DOMove(bill, to->position(), travel).SetEase(engine::Ease::InCubic).OnComplete(land);
    else
        shrink.OnComplete(land);
}

}  // namespace game
