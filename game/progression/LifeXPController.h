// The level number beside the experience bar, and the announcement of a new level: the first
// level it is told of is only shown; every later change raises onLevelUp and pops "LEVEL UP !"
// above the avatar, once per change. Placed in the interface; found through SceneSingleton.
#pragma once

#include "engine/core/SceneEvent.h"
#include "engine/core/WeakRef.h"
#include "game/core/SceneSingleton.h"

namespace engine {
class Text;
}

namespace game {

class LifeFeedbackController;

class LifeXPController : public SceneSingleton<LifeXPController> {
  public:
    // The message shown above the avatar on a new level.
    static constexpr const char* kLevelUpText = "LEVEL UP !";

    // Shows `level` in levelText. The first call only records it; a later call with another
    // level raises onLevelUp, shows kLevelUpText on the scene's PlayerTextFeedback (when there is
    // one) and records the level, so a repeated level announces nothing.
    void UpdateLevelText(int level);

    int LastLevel() const { return lastLevel; }

    // Scene data.
    engine::SceneEvent<> onLevelUp;
    engine::WeakRef<LifeFeedbackController> _lifeFeedbackController;  // not used by the logic
    engine::WeakRef<engine::Text> levelText;

  private:
    int lastLevel = -1;  // -1: no level told yet
};

}  // namespace game
