/*
 * Registers the splash and then one level scene per mine name, in that order, all from the same
 * shared content.
 */
#include "game/scenes/GameScenes.h"

#include "engine/scene/SceneManager.h"
#include "game/scenes/LevelScene.h"

namespace game {

void GameScenes::Register(engine::SceneManager& scenes, std::shared_ptr<const LevelContent> content) {
    SplashScene::Register(scenes, content->mainLevels, content->levelsBank);
    for (const std::string_view name : kMineScenes)
        LevelScene::Register(scenes, content, name);
}

}  // namespace game
