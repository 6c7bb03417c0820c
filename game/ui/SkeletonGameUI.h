// The game's root interface: the root with its named nodes, and the menu's two buttons.
#pragma once

#include "game/ui/GameUI.h"

namespace game {

class SkeletonGameUI : public GameUI {
  public:
    // The shop is reached through its state, not from this button yet.
    void ShopButtonClicked();
    void OptionsButtonClicked();
};

}  // namespace game
