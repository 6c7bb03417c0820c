// The first scene of a run: the title on the sky's blue with a low-poly mark, the objects that
// live for the whole run (the loading manager among them), and the splash controller that loads
// the first level of the catalogue behind the loading screen.
#pragma once

#include <memory>
#include <string_view>

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace game {

class LevelCollection;

class SplashScene {
  public:
    SplashScene() = delete;

    static constexpr std::string_view kSceneName = "Splash";
    static constexpr const char* kTitle = "Quarry Swarm";

    // Registers the splash under kSceneName; register it first, so it has build index 0.
    // `mainLevels` is the catalogue whose first level the splash loads.
    static void Register(engine::SceneManager& scenes, std::shared_ptr<const LevelCollection> mainLevels);
    static void Build(engine::Scene& scene, std::shared_ptr<const LevelCollection> mainLevels);
};

}  // namespace game
