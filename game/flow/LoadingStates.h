// The steps of the loading pipeline, each named after the step just completed.
#pragma once

#include <string_view>

namespace game {

enum class LoadingStates {
    None = 0,
    Started = 1,
    PreStartCallbackCompleted = 2,
    LoadingScreenFadeInCompleted = 3,
    LoadingStartedCallbackCompleted = 4,
    EmptySceneLoaded = 5,
    UnusedAssetsUnloaded = 6,
    CustomActionsBeforeLoadingNextSceneCompleted = 7,
    NewSceneLoaded = 8,
    NewSceneInitialized = 9,
    LoadingScreenFadeOutCompleted = 10,
    FinishedCallbackCompleted = 11,
    Finished = 12,
};

// The enumerator's own name ("NewSceneLoaded"); "Unknown" for a value outside the list.
std::string_view LoadingStateName(LoadingStates state);

}  // namespace game
