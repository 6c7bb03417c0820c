// The marker on the ground at the crowd's working centre: it glides to each new order's point.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "game/core/Singleton.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class WorkTargetDisplay : public Singleton<WorkTargetDisplay> {
  public:
    // Seconds of scaled time the glide takes.
    static constexpr float kGlideSeconds = 0.2f;

    // Stops the marker's running tweens and glides it to (pos.x, 0, pos.z), with the default
    // easing: the marker lies on the ground whatever the height of the point tapped.
    void SetPosition(engine::Vector3 pos);
    // The marker stays as the scene shows it: these change nothing.
    void Show() {}
    void Hide() {}

    // Scene data: the marker's look.
    engine::WeakRef<engine::SpriteRenderer> circleSpriteRenderer;
};

}  // namespace game
