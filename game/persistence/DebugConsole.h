// The testers' hidden console: a panel, inactive until opened, that shows the save record's level
// and coins and changes them or clears the record, writing the save file at once after each
// change. It opens from the 11th press of a hidden button on.
#pragma once

#include <cstdint>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace game {

class DebugConsole : public engine::Component {
  public:
    // Presses after which the next one opens the console.
    static constexpr int kPressesBeforeOpening = 10;

    // Presses of the hidden button so far; never reset.
    int nbrOfDebugPresses = 0;
    // "Level " and the record's progression.level.
    engine::WeakRef<engine::Text> levelText;
    // "Coins " and the record's progression.coins.
    engine::WeakRef<engine::Text> coinsText;

    // Counts the press; from the 11th on, activates the console's object and refreshes it.
    void OnDebugConsoleButtonPress();
    // Deactivates the console's object.
    void OnPressClose();
    // true: level + 1; false: level - 1, never below 1. Refreshes, then a forced write.
    void SetNextLevel(bool _b);
    // coins + _coins, never below 0 (nor past the 64-bit limits). Refreshes, then a forced write.
    void AddCoins(int64_t _coins);
    // A fresh record, a forced write, then a refresh.
    void ClearSave();
    // The two labels from the current record.
    void UpdateDebugUI();
};

}  // namespace game
