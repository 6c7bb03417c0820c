// The first scene's controller: at its start it loads the first level of its catalogue behind
// the splash loading screen.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "game/flow/LoadingProgress.h"
#include "game/progression/LevelCollection.h"

namespace engine {
class Prefab;
}

namespace game {

class SplashScreenController : public engine::Component {
  public:
    std::shared_ptr<const LevelCollection> m_levelCollection;
    std::shared_ptr<const engine::Prefab> m_splashLoadingScreen;

    void Start() override;

    // The load started at the scene's start; null when none started.
    const std::shared_ptr<LoadingProgress>& loadingProgress() const { return progress_; }

  private:
    std::shared_ptr<LoadingProgress> progress_;
};

}  // namespace game
