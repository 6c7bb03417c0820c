// The loading pipeline: replaces the current scene by a level's scene behind a loading screen,
// runs the caller's steps at fixed points, lets the new scene's initialisers run before the screen
// lifts, and reports its progress. One manager serves the whole run; it lives across loads.
//
// The pipeline, one step after another, each ending in the LoadingStates value named:
//   1. loading disabled, OnLoadingStarted, PreLoadingStarts        -> PreStartCallbackCompleted
//   2. the loading screen made and opened                          -> LoadingScreenFadeInCompleted
//   3. LoadingStarted                                              -> LoadingStartedCallbackCompleted
//   4. with memory cleaning: the "Empty" scene in, the old one out -> EmptySceneLoaded
//      and the assets no longer used released                      -> UnusedAssetsUnloaded
//   5. LoadingCustomActionsBeforeLoadingNextScene (may swap level) ->
//   CustomActionsBeforeLoadingNextSceneCompleted
//   6. no level or no scene name: the error outcome
//   7. CurrentLevel set, the level's scene loaded
//   8. the scene checked to be the active one                      -> NewSceneLoaded
//   9. each initialiser of the new scene run in turn               -> NewSceneInitialized
//  10. the loading screen closed                                   -> LoadingScreenFadeOutCompleted
//  11. LoadingFinished                                             -> FinishedCallbackCompleted, Finished
// A step that fails (reports a failure, or throws while it is made) is logged and the pipeline
// goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/core/CallbackSet.h"
#include "game/flow/LoadingProgress.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/LoadingSettings.h"
#include "game/progression/LevelInfo.h"

namespace engine {
class Prefab;
}

namespace game {

class ISceneInitializator;

class LoadingManager : public engine::Component {
  public:
    static constexpr std::string_view EMPTY_SCENE_NAME = "Empty";

    using StartedEvent = CallbackSet<const LoadingSettings&, const LoadingProgress&, const LevelInfo*>;
    // cancelledOrError first.
    using FinishedEvent = CallbackSet<bool, const LoadingSettings&, const LoadingProgress&, const LevelInfo*>;

    std::shared_ptr<const engine::Prefab> m_defaultLoadingScreen;
    bool m_verboseLogs = false;
    // A load that ends in error loads m_fallbackLevel when both are set. Without them, an error
    // after the old scene went loads that scene again, so the player is never left in an empty
    // world.
    bool m_fallbackIfError = false;
    std::shared_ptr<LevelInfo> m_fallbackLevel;
    // Main-scene mode: levels are added beside m_mainSceneName, which stays loaded.
    bool m_useMainSceneAndAdditiveMode = false;
    std::string m_mainSceneName;
    bool m_autoInitializeLevelOnPlay = false;
    std::shared_ptr<LevelInfo> m_levelToInitializeOnPlay;
    std::shared_ptr<LoadingSettings> m_defaultLoadingSettings;
    bool m_loadingDisabled = false;
    std::string m_disabledReason;

    // The manager of the run: the first one made.
    static LoadingManager* Instance() { return instance_.get(); }

    // Starts loading `levelInfo` with the manager's default settings, or with `customSettings`.
    // True when the pipeline started; `loadingProgress` then follows it.
    static bool StartLoading(std::shared_ptr<LevelInfo> levelInfo,
                             std::shared_ptr<LoadingProgress>& loadingProgress);
    static bool StartLoading(std::shared_ptr<LevelInfo> levelInfo,
                             std::shared_ptr<LoadingSettings> customSettings,
                             std::shared_ptr<LoadingProgress>& loadingProgress);

    // The level whose scene was loaded last (set as its scene load begins); null before any.
    static const std::shared_ptr<LevelInfo>& CurrentLevel() { return currentLevel_; }
    // For a level's scene started without a load (from the command line, say): records `level` as
    // the current one when no load has set one yet, so what moves on from the current level (the
    // win window's next level) works there too.
    static void AdoptStartLevel(std::shared_ptr<LevelInfo> level) {
        if (!currentLevel_) currentLevel_ = std::move(level);
    }
    static const std::shared_ptr<LoadingSettings>& CurrentLoadingSettings() {
        return currentLoadingSettings_;
    }
    static StartedEvent& OnLoadingStarted() { return onStarted_; }
    static FinishedEvent& OnLoadingFinished() { return onFinished_; }

    // The steps a load with `settings` expects before the new scene's initialisers are known.
    static int ExpectedSteps(const LoadingSettings& settings);

    // The initialisers found in the scene of the load in progress (or the last one).
    const std::vector<engine::WeakRef<engine::Component>>& m_sceneInitializators() const {
        return initializators_;
    }
    bool fallBackInProcess() const { return m_fallBackInProcess; }

    void Awake() override;
    void OnDestroy() override;

  private:
    struct Load;
    bool Begin(std::shared_ptr<LevelInfo> levelInfo, std::shared_ptr<LoadingSettings> settings,
               std::shared_ptr<LoadingProgress>& loadingProgress);
    engine::Routine Pipeline(std::shared_ptr<Load> load);
    void Finish(Load& load, bool error);
    engine::Routine UnloadEmptyScene();
    // A member function: clang 14's undefined-behaviour sanitizer cannot build a coroutine that is a
    // free or static function.
    engine::Routine RunStep(std::function<engine::Routine()> make,
                            std::function<std::string(const std::string&)> describe,
                            std::shared_ptr<LoadingProgress> progress,
                            engine::WeakRef<engine::Component> runOn);

    inline static engine::WeakRef<LoadingManager> instance_;
    inline static std::shared_ptr<LevelInfo> currentLevel_;
    inline static std::shared_ptr<LoadingSettings> currentLoadingSettings_;
    inline static StartedEvent onStarted_;
    inline static FinishedEvent onFinished_;

    engine::RoutineHandle pipeline_;
    engine::WeakRef<LoadingScreen> m_activeLoadingScreen;
    std::shared_ptr<LoadingProgress> m_activeLoadingProgress;
    std::shared_ptr<LoadingSettings> m_activeLoadingSettings;
    // A screen left open by a failed load, for the fallback load to lift.
    engine::WeakRef<LoadingScreen> carriedScreen_;
    std::vector<engine::WeakRef<engine::Component>> initializators_;
    bool m_fallBackInProcess = false;
    std::string m_loadingProgressToken;
};

}  // namespace game
