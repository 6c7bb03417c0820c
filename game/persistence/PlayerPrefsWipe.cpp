/*
 * Empties the preference store, then calls the listeners kept in one function-local static list,
 * which is built on first use.
 */
#include "game/persistence/PlayerPrefsWipe.h"

#include <algorithm>

#include "engine/prefs/PlayerPrefs.h"

namespace PGSDK {

std::vector<PlayerPrefsWipe::Listener>& PlayerPrefsWipe::Listeners() {
    static std::vector<Listener> listeners;
    return listeners;
}

void PlayerPrefsWipe::AddListener(const Listener& listener) {
    auto& listeners = Listeners();
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void PlayerPrefsWipe::RemoveListener(const Listener& listener) {
    std::erase(Listeners(), listener);
}

void PlayerPrefsWipe::DeleteAll() {
    engine::PlayerPrefs::DeleteAll();
    // The loop runs over a copy, so a listener may add or remove listeners without invalidating
    // the iteration.
    const std::vector<Listener> snapshot = Listeners();
    for (const Listener& listener : snapshot)
        listener();
}

}  // namespace PGSDK
