// The tint a mine scene's environment gives its stone, placed in the scene beside the environment,
// so that every mine a level template builds there takes it on, the mines the level loader puts
// in at the start and after each level's end alike. A mine built where there is none keeps its
// own colours.
#pragma once

#include "engine/scene/Component.h"
#include "game/mine/MineSettings.h"
#include "game/scenes/EnvironmentSettings.h"

namespace game {

class EnvironmentBlockTint : public engine::Component {
  public:
    EnvironmentBlockTint();
    ~EnvironmentBlockTint() override;

    BlockTint tint;

    // The first active one of the loaded scenes, or null.
    static const EnvironmentBlockTint* Current();
    // `mine` with every block variant tinted by Current(), or as it is when there is none.
    static MineSettings Tinted(MineSettings mine);
};

}  // namespace game
