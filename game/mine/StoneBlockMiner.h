// What a stone block knows of the machine that has claimed it: a component it can tell when the
// block breaks. The machines implement it, so the mine never depends on the machines' code.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class StoneBlockMiner : public engine::Component {
  public:
    // The claimed block was destroyed (by this machine's hit or any other); the machine moves on.
    virtual void StoneBlockDestroyedCallBack() = 0;
};

}  // namespace game
