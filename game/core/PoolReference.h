// The scene's registry of shared feedback pools: the banknotes of a sale and the stone-gain labels
// a drilling machine pops on every hit both come from here, so the scene wires each pool once.
//
// A find-only scene singleton: the level scene places one. Callers that can run without it (the
// machine, a label returning itself) use the lookups below, which report a missing registry or pool
// with an "[ERROR]" and give null instead of failing.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/pool/ObjectPool.h"
#include "game/core/SceneSingleton.h"

namespace game {

class PoolReference : public SceneSingleton<PoolReference> {
  public:
    // Scene data: the pool of banknote objects and the pool of stone-gain labels.
    engine::WeakRef<engine::ObjectPool> cashPool;
    engine::WeakRef<engine::ObjectPool> stoneGainFeedbackPool;

    // The pools of the scene's registry. Null when the scene has no registry (Instance() logs
    // that) or the registry has no such pool (logged here).
    static engine::ObjectPool* CashPool();
    static engine::ObjectPool* StoneGainFeedbackPool();
};

}  // namespace game
