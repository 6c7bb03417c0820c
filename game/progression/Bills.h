// The level-end bill burst: bill images spring out of the gain label and fly, shrinking, to the
// money counter's icon. Pure show: the money itself is paid by whoever calls the burst.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/WeakRef.h"
#include "game/core/SceneSingleton.h"

namespace engine {
class GameObject;
class Prefab;
class Transform;
}  // namespace engine

namespace game {

class Bills : public SceneSingleton<Bills> {
  public:
    // The spring out: to scale 2 and a random point within randomRadius, over this many seconds.
    static constexpr float kSpringSeconds = 0.2f;
    static constexpr float kSpringScale = 2.0f;
    // The flight to the target takes this many seconds times a random factor in [0.8, 1.2].
    static constexpr float kTravelSeconds = 0.8f;
    static constexpr float kTravelMinFactor = 0.8f;
    static constexpr float kTravelMaxFactor = 1.2f;

    // billsGenerated copies of billTemplate under startPosition, each springing out (out-cubic
    // scale to 2 and move to the start + a random point in the unit sphere × randomRadius), then
    // flying to where targetPosition is at that moment (in-cubic) while shrinking to 0
    // (in-quint). A bill is destroyed once it has landed; one whose target has gone shrinks where
    // it is. Without a start or a template nothing is shown, with a "[WARNING]".
    void MoneyBurst();

    // Scene data.
    int billsGenerated = 10;
    engine::WeakRef<engine::Transform> targetPosition;
    engine::WeakRef<engine::Transform> startPosition;
    // Canvas units under an interface canvas, world units elsewhere.
    float randomRadius = 10;
    std::shared_ptr<const engine::Prefab> billTemplate;

    // The bills of the last burst still in the scene.
    std::vector<engine::WeakRef<engine::GameObject>> bills;

  private:
    static void FlyToTarget(engine::Transform& bill, engine::WeakRef<engine::Transform> target, float travel);
};

}  // namespace game
