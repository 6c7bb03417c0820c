// Points an ObjectPoolRef asset at the pool of this object when the scene is created, so the asset
// names the pool of whichever scene is loaded now rather than one of an earlier load.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "game/core/ObjectPoolRef.h"

namespace game {

class ObjectPoolRefSetter : public engine::Component {
  public:
    // At creation: poolRef's pool becomes the ObjectPool on this object. Without one the asset is
    // cleared (a "[WARNING]"), so it never keeps naming the pool of a scene that is gone.
    void Awake() override;

    // Scene data.
    std::shared_ptr<ObjectPoolRef> poolRef;
};

}  // namespace game
