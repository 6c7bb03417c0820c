// A chapter of the level bank: its sub-levels in play order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/progression/LevelData.h"

namespace game {

class ChapterData {
  public:
    explicit ChapterData(std::string name = {}) : name_(std::move(name)) {}
    ChapterData(const ChapterData&) = delete;
    ChapterData& operator=(const ChapterData&) = delete;

    const std::string& name() const { return name_; }

    std::vector<std::shared_ptr<LevelData>> subLevels;

  private:
    std::string name_;
};

}  // namespace game
