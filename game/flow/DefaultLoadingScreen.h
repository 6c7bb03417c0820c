// The game's loading screen: a cover whose round mask scales from maxScale down to 0 as it closes
// over the scene (the fade-in) and back up as it opens (the fade-out), in scaled game time.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/scene/Transform.h"
#include "game/flow/LoadingScreen.h"

namespace game {

class DefaultLoadingScreen : public LoadingScreen {
  public:
    // The mask; its local scale is (1, 1, 1) times the factor each frame.
    engine::WeakRef<engine::Transform> mask;
    // Seconds of scaled game time per fade; the fade stands still while the time scale is 0.
    float animationTime = 0.5f;
    // The mask's scale with the scene uncovered.
    float maxScale = 5.0f;

  protected:
    engine::Routine FadeIn() override;
    engine::Routine FadeOut() override;

  private:
    engine::Routine ScaleMask(float from, float to);
    void SetMaskScale(float factor);
};

}  // namespace game
