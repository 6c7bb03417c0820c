/*
 * Finds entries by exact key, in the order they were stored. Registering looks the key up first,
 * so a key has at most one entry and the first match is the only one.
 */
#include "game/ui/GenericDataContainer.h"

#include <algorithm>

namespace game {

// The pointer leads into the vector: adding or removing entries can invalidate it.
GenericDataContainer::Entry* GenericDataContainer::Find(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
    return it == entries_.end() ? nullptr : &*it;
}

const GenericDataContainer::Entry* GenericDataContainer::Find(std::string_view key) const {
    auto it = std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
    return it == entries_.end() ? nullptr : &*it;
}

bool GenericDataContainer::RemoveKey(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

}  // namespace game
