// The mining level: the scene builder that lays out the ground, the mine, the camera, the avatar,
// the crowd, the selling area and the interface from the level's content; the mine is the current
// sub-level's, which the level loader puts into the scene. The window
// and headless runs use the same scene.
#pragma once

#include <memory>
#include <string_view>

#include "game/scenes/EnvironmentSettings.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LevelContent.h"

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace game {

class LevelScene {
  public:
    LevelScene() = delete;

    // The level's scene name (the first environment of the catalogue).
    static constexpr std::string_view kSceneName = GameScenes::kMineScenes[0];

    // Registers the level scene under `name`, built from `content` each time it loads, in the
    // environment of the mine scene of that name (the grass cliff for any other name).
    static void Register(engine::SceneManager& scenes, std::shared_ptr<const LevelContent> content,
                         std::string_view name = kSceneName);
    // Fills `scene` with the level in `environment`.
    static void Build(engine::Scene& scene, const LevelContent& content,
                      EnvironmentKind environment = EnvironmentKind::GRASSCLIFF);
};

}  // namespace game
