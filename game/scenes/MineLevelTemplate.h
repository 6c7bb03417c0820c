// The level templates of the mining game: a level object whose instance builds its stone mine, so
// that loading a sub-level of the level bank lays out that sub-level's mine.
#pragma once

#include <memory>
#include <string>

#include "game/mine/MineSettings.h"

namespace engine {
class Prefab;
}

namespace game {

class MineLevelTemplate {
  public:
    MineLevelTemplate() = delete;

    // A template named `name`: a root of that name carrying the Level component, and under it the
    // whole mine of `mine` (its manager, block templates and blocks), its stone tinted by the
    // scene's EnvironmentBlockTint when there is one.
    static std::shared_ptr<const engine::Prefab> Make(std::string name, MineSettings mine);
};

}  // namespace game
