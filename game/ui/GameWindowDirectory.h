// The game's own windows, each opened with its parameters, mode and source.
#pragma once

#include <memory>

#include "game/ui/EndGameWindow.h"
#include "game/ui/OptionsWindow.h"
#include "game/ui/WindowDirectory.h"

namespace game {

class GameLevelInfo;

class GameWindowDirectory : public WindowDirectory {
  public:
    static constexpr const char* WIN_WINDOW_ID = "WinScreen";
    static constexpr const char* LOSE_WINDOW_ID = "LoseScreen";
    static constexpr const char* SHOP_WINDOW_ID = "ShopWindow";
    static constexpr const char* OPTIONS_WINDOW_ID = "OptionsWindow";

    // "WinScreen" (with the level's coin reward) or "LoseScreen", alone on screen, with the
    // button's action. A won level that is absent pays no reward and passes none. Each returns
    // the window found, opened or not, or null when there is none.
    static Window* OpenEndGameWindow(bool win, const GameLevelInfo* gameLevelInfo,
                                     EndGameWindow::ButtonCallback endGameButtonCallback);
    static Window* OpenShopWindow();
    static Window* OpenOptionsWindow(bool soundState, bool musicState,
                                     OptionsWindow::StateChangedCallback soundStateChanged,
                                     OptionsWindow::StateChangedCallback musicStateChanged);
};

}  // namespace game
