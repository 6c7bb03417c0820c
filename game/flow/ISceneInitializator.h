// What a scene object does to be made ready by the loading pipeline before the loading screen
// lifts: the pipeline finds every one in the new scene and runs their routines one after another.
#pragma once

#include <memory>

#include "engine/routine/Routine.h"
#include "game/progression/LevelInfo.h"

namespace engine {
class GameObject;
}

namespace game {

class LoadingProgress;
struct LoadingSettings;

class ISceneInitializator {
  public:
    virtual ~ISceneInitializator() = default;
    // Runs on the implementer's own component, so it stops should that object go. A failure is
    // reported through loadingProgress.ReportStepFailure.
    virtual engine::Routine InitializeBeforeLoadingEnds(LoadingProgress& loadingProgress,
                                                        LoadingSettings& loadingSettings,
                                                        std::shared_ptr<LevelInfo> levelInfo) = 0;
    // The scene object the initialiser lives on.
    virtual engine::GameObject* SceneObject() const = 0;
};

}  // namespace game
