// Reading a stored amount that play never takes below zero (the money balance, the stone count):
// a negative one comes from an edited or damaged store, and is read as nothing rather than as a
// debt the player cannot get out of or a count that nothing can sell.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace game {

// The integer stored under `key`, `fallback` when absent; a negative one is 0, with a "[WARNING]"
// naming the key. The store keeps what it holds until the amount next changes.
inline int ReadStoredAmount(std::string_view key, int fallback = 0) {
    const int stored = engine::PlayerPrefs::GetInt(key, fallback);
    if (stored >= 0) return stored;
    engine::Log::Warning("[WARNING] The stored " + std::string(key) + " is " + std::to_string(stored) +
                         ", below 0; it is read as 0");
    return 0;
}

}  // namespace game
