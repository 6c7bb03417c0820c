// Runs the SDK stand-in inside the engine: starts it on the persistent data folder, tells it each
// frame's real time (so a replay of the same frames initialises it on the same frame), sends its
// messages to the engine's log and shuts it down with the run. The first one lives for the whole
// run; another one made meanwhile removes itself.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace game {

class AdrovaHost : public engine::Component {
  public:
    static AdrovaHost* Instance() { return instance_.get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    inline static engine::WeakRef<AdrovaHost> instance_;
    bool duplicate_ = false;
};

}  // namespace game
