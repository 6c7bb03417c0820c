// The first scene of a run: the title on the sky's blue with a low-poly mark, the objects that
// live for the whole run (the loading manager among them), and the splash controller that loads
// the catalogue's level of the chapter the stored progress is in (the first on a fresh start)
// behind the loading screen.
#pragma once

#include <memory>
#include <string_view>

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace game {

class LevelCollection;
class LevelsBank;

class SplashScene {
  public:
    SplashScene() = delete;

    static constexpr std::string_view kSceneName = "Splash";
    static constexpr const char* kTitle = "Quarry Swarm";

    // Registers the splash under kSceneName; register it first, so it has build index 0.
    // `mainLevels` is the catalogue of the chapters' scenes in order; `levelsBank` places the stored
    // level id in its chapter (none: the first scene).
    static void Register(engine::SceneManager& scenes, std::shared_ptr<const LevelCollection> mainLevels,
                         std::shared_ptr<LevelsBank> levelsBank = nullptr);
    static void Build(engine::Scene& scene, std::shared_ptr<const LevelCollection> mainLevels,
                      const std::shared_ptr<LevelsBank>& levelsBank = nullptr);
};

}  // namespace game
