// The first scene's controller: at its start it loads a level of its catalogue (the first unless
// told otherwise) behind the splash loading screen.
#pragma once

#include <cstddef>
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
    // The position in the catalogue of the level to load, taken round the catalogue: the game
    // starts in the scene of the chapter its stored progress is in.
    std::size_t m_startLevelIndex = 0;

    void Start() override;

    // The load started at the scene's start; null when none started.
    const std::shared_ptr<LoadingProgress>& loadingProgress() const { return progress_; }

  private:
    std::shared_ptr<LoadingProgress> progress_;
};

}  // namespace game
