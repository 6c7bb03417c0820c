/*
 * Searches an ordered list of shared level descriptors, where one lookup builds on the others: the
 * successor search finds the current position first, then fetches the entries behind it.
 */
#include "game/progression/LevelCollection.h"

#include "engine/core/Log.h"

namespace game {

bool LevelCollection::GetLevelIndex(const LevelInfo* level, int& index) const {
    index = -1;
    if (level == nullptr) return false;
    for (size_t i = 0; i < m_levels.size(); ++i) {
        // Matches by address, not by name; a descriptor listed twice reports its first position.
        if (m_levels[i].get() == level) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool LevelCollection::GetLevelAtIndex(int index, std::shared_ptr<LevelInfo>& level) const {
    level = nullptr;
    // Signed, so an empty collection gives a maximum of -1 below rather than a wrapped size_t.
    const int count = static_cast<int>(m_levels.size());
    if (index < 0 || index >= count) {
        engine::Log::Error("[ERROR] Level index out of range in level collection: " + name_ +
                           " Min:0 Max:" + std::to_string(count - 1));
        return false;
    }
    if (!m_levels[static_cast<size_t>(index)]) {
        engine::Log::Error("[ERROR] Level at position:" + std::to_string(index) + " in:" + name_ +
                           " is null.");
        return false;
    }
    level = m_levels[static_cast<size_t>(index)];
    return true;
}

bool LevelCollection::GetNextLevel(const LevelInfo* current, bool returnFirstLevelIfEndReached,
                                   std::shared_ptr<LevelInfo>& next) const {
    next = nullptr;
    int index = -1;
    if (!GetLevelIndex(current, index)) return false;
    const int count = static_cast<int>(m_levels.size());
    if (index < count - 1) {
        // A failed fetch leaves next null and the loop goes on: for A, empty, C, asking after A
        // logs index 1 and returns C.
        for (int i = index + 1; i < count; ++i)
            if (GetLevelAtIndex(i, next)) break;
    } else if (returnFirstLevelIfEndReached) {
        GetLevelAtIndex(0, next);
    }
    return next != nullptr;
}

}  // namespace game
