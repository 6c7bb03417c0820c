// The level's end as one scene event: whatever decides that a level is over calls EndingTrigger,
// and the level-end reactions the scene wired (the gain, the panel) listen to onStartEnding.
#pragma once

#include "engine/core/SceneEvent.h"
#include "game/core/Singleton.h"

namespace game {

class EndingManager : public Singleton<EndingManager> {
  public:
    // Raises onStartEnding.
    void EndingTrigger();

    // Scene wiring: the level-end reactions.
    engine::SceneEvent<> onStartEnding;
};

}  // namespace game
