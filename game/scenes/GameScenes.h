// The shipped game's scenes in their build order, and the scene a run starts at.
#pragma once

#include <memory>
#include <string_view>

#include "game/scenes/LevelContent.h"
#include "game/scenes/SplashScene.h"

namespace engine {
class SceneManager;
}  // namespace engine

namespace game {

class GameScenes {
  public:
    GameScenes() = delete;

    // The mine scenes, one per environment, in the catalogue's order.
    static constexpr std::string_view kMineScenes[] = {"Mine_GrassCliff", "Mine_Desert", "Mine_Ice"};
    // The scene a run starts at when none is named: the splash, which loads the first mine.
    static constexpr std::string_view kFirstScene = SplashScene::kSceneName;

    // Registers every scene of the game: the splash (build index 0), then the mine scenes.
    static void Register(engine::SceneManager& scenes, std::shared_ptr<const LevelContent> content);
};

}  // namespace game
