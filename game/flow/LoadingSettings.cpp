/*
 * Renders a load's settings as one line of text, leaving out the caller's steps; with no screen
 * template the last field reads "none".
 */
#include "game/flow/LoadingSettings.h"

#include "engine/scene/Prefab.h"

namespace game {

std::string LoadingSettings::ToString() const {
    auto flag = [](bool value) { return value ? std::string("true") : std::string("false"); };
    return "UseAsyncLoad:" + flag(UseAsyncLoad) +
           " CleanMemoryBetweenScenes:" + flag(CleanMemoryBetweenScenes) +
           " LoadingScreen:" + (LoadingScreen ? LoadingScreen->name() : std::string("none"));
}

}  // namespace game
