// How one load runs: synchronous or not, whether memory is cleaned between the scenes, which
// loading screen covers it, and the optional steps a caller adds at fixed points of the pipeline.
// Each step is a routine factory; a step that cannot do its work reports it through the
// progress's ReportStepFailure and ends, so the pipeline logs it and goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "game/progression/LevelInfo.h"

namespace engine {
class Prefab;
}

namespace game {

class LoadingProgress;
struct LoadingSettings;

// What the custom-actions step hands back: the level to load instead of the requested one.
class LoadingCustomActionsResponse {
  public:
    void OverrideLevelInfo(std::shared_ptr<LevelInfo> level) {
        levelInfo_ = std::move(level);
        overriden_ = true;
    }
    bool LevelInfoOverriden() const { return overriden_; }
    const std::shared_ptr<LevelInfo>& levelInfo() const { return levelInfo_; }

  private:
    std::shared_ptr<LevelInfo> levelInfo_;
    bool overriden_ = false;
};

struct LoadingSettings {
    // The settings, the progress and the level being loaded (null when none was given).
    using Step =
        std::function<engine::Routine(LoadingSettings&, LoadingProgress&, const std::shared_ptr<LevelInfo>&)>;
    using CustomActionsStep =
        std::function<engine::Routine(LoadingSettings&, LoadingProgress&, LoadingCustomActionsResponse&)>;

    bool UseAsyncLoad = false;
    bool CleanMemoryBetweenScenes = true;
    // The template of the screen that covers the load; a fresh instance is made for each load.
    std::shared_ptr<const engine::Prefab> LoadingScreen;

    Step PreLoadingStarts;
    Step LoadingStarted;
    Step LoadingFinished;
    CustomActionsStep LoadingCustomActionsBeforeLoadingNextScene;

    // "UseAsyncLoad:false CleanMemoryBetweenScenes:true LoadingScreen:Name", for the verbose log.
    std::string ToString() const;
};

}  // namespace game
