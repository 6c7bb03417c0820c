/*
 * Counts presses of a hidden button and, past the threshold, shows a panel that edits the save
 * record. Each edit changes SaveManager's shared container in place, redraws both labels from it
 * and forces a write.
 */
#include "game/persistence/DebugConsole.h"

#include <limits>
#include <string>

#include "engine/scene/GameObject.h"
#include "game/persistence/SaveManager.h"

namespace game {

void DebugConsole::OnDebugConsoleButtonPress() {
    // Stops at the int maximum, because signed overflow is undefined and a negative count would
    // fall below the threshold again.
    if (nbrOfDebugPresses < std::numeric_limits<int>::max()) ++nbrOfDebugPresses;
    if (nbrOfDebugPresses <= kPressesBeforeOpening) return;
    gameObject()->SetActive(true);
    UpdateDebugUI();
}

void DebugConsole::OnPressClose() {
    gameObject()->SetActive(false);
}

void DebugConsole::SetNextLevel(bool _b) {
    int& level = PGSDK::SaveManager::saveContainer.progression.level;
    if (_b) {
        if (level < std::numeric_limits<int>::max()) ++level;
    } else if (level > 1) {
        --level;
    }
    UpdateDebugUI();
    PGSDK::SaveManager::Save(true);
}

void DebugConsole::AddCoins(int64_t _coins) {
    int64_t& coins = PGSDK::SaveManager::saveContainer.progression.coins;
    int64_t sum = 0;
    if (__builtin_add_overflow(coins, _coins, &sum))
        sum = _coins > 0 ? std::numeric_limits<int64_t>::max() : 0;
    // A negative sum is stored as 0: 30 coins with -50 added give -20, so 0. An overflowing sum
    // was already replaced by a limit.
    coins = sum < 0 ? 0 : sum;
    UpdateDebugUI();
    PGSDK::SaveManager::Save(true);
}

void DebugConsole::ClearSave() {
    PGSDK::SaveManager::Clear();
    PGSDK::SaveManager::Save(true);
    UpdateDebugUI();
}

void DebugConsole::UpdateDebugUI() {
    const auto& progression = PGSDK::SaveManager::saveContainer.progression;
    if (engine::Text* label = levelText.get()) label->setText("Level " + std::to_string(progression.level));
    if (engine::Text* label = coinsText.get()) label->setText("Coins " + std::to_string(progression.coins));
}

}  // namespace game
