// An interface node that the game's states show and hide, built shown: everything in it wakes
// and starts with its scene (an upgrade card writes its upgrade's value as it wakes, and the
// crowd reads that value at its start), and the node hides itself at the end of the scene's
// first frame, before that frame is drawn. From then on only the states show it.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class HiddenAfterStart : public engine::Component {
  public:
    // Hides the node once; the component then stays disabled, so showing the node later keeps it
    // shown.
    void LateUpdate() override;
};

}  // namespace game
