/*
 * Moves the ground marker by replacing its running glide with a new one from wherever it stands.
 */
#include "game/machines/WorkTargetDisplay.h"

#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace game {

void WorkTargetDisplay::SetPosition(engine::Vector3 pos) {
    engine::Transform& marker = *transform();
    // Otherwise two orders within 0.2 seconds would leave two glides moving one marker.
    engine::Tweens::Kill(&marker, false);
    engine::DOMove(marker, engine::Vector3(pos.x, 0, pos.z), kGlideSeconds);
}

}  // namespace game
