#include "game/machines/MiningMovementHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace game {

void MiningMovementHandler::StartMining() {
    if (isMining) return;
    // A slide home still running would pull against the push every frame.
    returnTween_.Kill(false);
    zPositionTarget = 0;
    isMining = true;
}

void MiningMovementHandler::StopMining() {
    if (!isMining) return;
    isMining = false;
    returnTween_.Kill(false);
    returnTween_ = engine::DOLocalMoveZ(*transform(), 0.0f, kReturnSeconds);
}

float MiningMovementHandler::PingPong(float t, float length) {
    if (!(length > 0)) return 0;
    float wrapped = std::fmod(t, 2 * length);
    if (wrapped < 0) wrapped += 2 * length;
    return length - std::fabs(wrapped - length);
}

void MiningMovementHandler::UpdateBlockLife(float lifePercentage) {
    zPositionTarget =
        lifePercentage < 0 ? kDeepestPush : kDeepestPush - kPushRange * std::min(lifePercentage, 1.0f);
    engine::Transform& head = *transform();
    const float dt = engine::Time::deltaTime();
    engine::Vector3 local = head.localPosition();
    const engine::Vector3 target(local.x, local.y, zPositionTarget);
    local = local + (target - local) * std::clamp(dt * kEaseSharpness, 0.0f, 1.0f);
    // The shake is added to the eased position itself, so it builds up against the easing: the
    // head runs a little ahead of its target, more so at high frame rates.
    local.z += PingPong(static_cast<float>(engine::Time::time()) * pingPongSPeed, pingPongMax);
    head.setLocalPosition(local);
}

}  // namespace game
