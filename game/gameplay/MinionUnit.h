// A drilling machine as the stone mine sees it: the component that claims a block and is told
// when that block is gone. The machine's own behaviour (walking, drilling, searching) is built
// on this class later; until then a claim is all it carries and the call below does nothing.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class MinionUnit : public engine::Component {
  public:
    // The block this machine has claimed was destroyed by the hit that just landed. The machine
    // releases the block and searches for its next one here; until the machine exists this is a
    // notice nobody acts on.
    virtual void StoneBlockDestroyedCallBack() {}
};

}  // namespace game
