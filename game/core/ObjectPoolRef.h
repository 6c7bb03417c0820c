// A data asset that names an object pool of the loaded scene, so that assets and pooled objects
// (a banknote going home) can reach a pool without a scene reference of their own. The scene's
// ObjectPoolRefSetter fills it in; it reads as empty once that pool is gone.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/pool/ObjectPool.h"

namespace game {

class ObjectPoolRef {
  public:
    engine::WeakRef<engine::ObjectPool> pool;
};

}  // namespace game
