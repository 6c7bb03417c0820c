/*
 * Packs each window's arguments into a GenericDataContainer, under the keys that window reads
 * back, and opens it by its id. The stored types must match the ones the window asks for, since
 * GetValue treats another type as absent.
 */
#include "game/ui/GameWindowDirectory.h"

#include <utility>

#include "game/progression/GameLevelInfo.h"

namespace game {

Window* GameWindowDirectory::OpenEndGameWindow(bool win, const GameLevelInfo* gameLevelInfo,
                                               EndGameWindow::ButtonCallback endGameButtonCallback) {
    GenericDataContainer parameters;
    // The last argument drops an empty action, so EndGameWindow finds the key absent and refuses
    // to open.
    parameters.RegisterKeyValue(EndGameWindow::END_GAME_BUTTON_CALLBACK, std::move(endGameButtonCallback),
                                false, true);
    // A reward of 0 is not stored either, so the window hides its reward display instead of
    // showing "+0".
    if (win && gameLevelInfo != nullptr)
        parameters.RegisterKeyValue(EndGameWindow::END_GAME_COINS_REWARD, gameLevelInfo->CoinsReward(), false,
                                    true);
    Window* window = nullptr;
    OpenWindowById(win ? WIN_WINDOW_ID : LOSE_WINDOW_ID, window, "Gameplay", WindowOpenModes::Single,
                   parameters, false, true, true);
    return window;
}

Window* GameWindowDirectory::OpenShopWindow() {
    Window* window = nullptr;
    OpenWindowById(SHOP_WINDOW_ID, window, "MainMenu", WindowOpenModes::Overlay, GenericDataContainer{},
                   false, true, true);
    return window;
}

Window* GameWindowDirectory::OpenOptionsWindow(bool soundState, bool musicState,
                                               OptionsWindow::StateChangedCallback soundStateChanged,
                                               OptionsWindow::StateChangedCallback musicStateChanged) {
    GenericDataContainer parameters;
    // The zero-value check must stay off for the two states: false is the zero value of bool, so a
    // switched-off sound or music would be dropped and OptionsWindow would refuse to open.
    parameters.RegisterKeyValue(OptionsWindow::MUSIC_STATE_KEY, musicState, false, false);
    parameters.RegisterKeyValue(OptionsWindow::SOUND_STATE_KEY, soundState, false, false);
    parameters.RegisterKeyValue(OptionsWindow::SOUND_STATE_CHANGED_CALLBACK, std::move(soundStateChanged),
                                false, true);
    parameters.RegisterKeyValue(OptionsWindow::MUSIC_STATE_CHANGED_CALLBACK, std::move(musicStateChanged),
                                false, true);
    Window* window = nullptr;
    OpenWindowById(OPTIONS_WINDOW_ID, window, "MainMenu", WindowOpenModes::Overlay, parameters, true, true,
                   true);
    return window;
}

}  // namespace game
