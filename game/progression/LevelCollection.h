// The scene-level catalogue: the game's scene levels in play order, with lookups of a level's
// position and of the level that follows it. Entries may be empty; the lookups step over them,
// logging an "[ERROR]" for each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/progression/LevelInfo.h"

namespace game {

class LevelCollection {
  public:
    explicit LevelCollection(std::string name = {}) : name_(std::move(name)) {}
    LevelCollection(const LevelCollection&) = delete;
    LevelCollection& operator=(const LevelCollection&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::shared_ptr<LevelInfo>>& Levels() const { return m_levels; }

    // The position of this very descriptor; −1 and false when it is not listed (or null).
    bool GetLevelIndex(const LevelInfo* level, int& index) const;
    // The entry at `index`; false with an "[ERROR]" when the index is out of range or the entry
    // is empty.
    bool GetLevelAtIndex(int index, std::shared_ptr<LevelInfo>& level) const;
    // The first non-empty entry after `current`; after the last one the first entry when
    // `returnFirstLevelIfEndReached` is set. False when there is none or `current` is not listed.
    bool GetNextLevel(const LevelInfo* current, bool returnFirstLevelIfEndReached,
                      std::shared_ptr<LevelInfo>& next) const;

    std::vector<std::shared_ptr<LevelInfo>> m_levels;

  private:
    std::string name_;
};

}  // namespace game
