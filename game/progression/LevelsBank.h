// The level bank: orders the playable levels into chapters of sub-levels and maps the one stored
// level id onto a chapter and a sub-level. Ids 0 … N − 1 (N, the plain total) run once through
// every sub-level in order; from id N on, play cycles for ever through the looped chapters, copies
// of the chapters that keep only the sub-levels flagged isLooped.
//
// Chapters without sub-levels are stepped over, so any id lands on a sub-level. A bank with no
// sub-level at all, or an id at or past N in a bank with nothing looped, is refused with an
// "[ERROR]": the position is then left as it was (id 0 on a fresh bank) and nothing is stored.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/progression/ChapterData.h"

namespace game {

class LevelsBank {
  public:
    explicit LevelsBank(std::string name = {}) : name_(std::move(name)) {}
    LevelsBank(const LevelsBank&) = delete;
    LevelsBank& operator=(const LevelsBank&) = delete;

    const std::string& name() const { return name_; }

    // Builds loopedChapters, then sets the level id to the stored one (0 when absent). Returns
    // false when that id is refused.
    bool Init();
    bool Init(std::string idKey);

    // The id stored under playerPrefIDKey, 0 when absent.
    int CurrentLevelID() const;
    // Stores `id` and moves the position onto its sub-level; false (and nothing changed but an
    // "[ERROR]" in the log) when the bank cannot place it.
    bool SetCurrentLevelID(int id);
    int CurrentChapterID() const { return currentChapterID; }
    int CurrentSubLevelID() const { return currentSubLevelID; }

    // The current chapter and sub-level: from `chapters` while the id is below the plain total,
    // else from `loopedChapters`. Null only for a bank without sub-levels.
    std::shared_ptr<ChapterData> GetCurrentChapter() const;
    std::shared_ptr<LevelData> GetCurrentSubLevel() const;
    // N and L.
    int GetTotalLevelsCountNoLooped() const;
    int GetTotalLevelsCountLooped() const;
    // Done before the current sub-level of the current chapter, Current for it, NotDone after.
    void UpdateSubLevelsState();
    // The chapter after the current one in the list GetCurrentChapter uses, wrapping round.
    std::shared_ptr<ChapterData> GetNextChapter() const;
    // The plain sub-level after the one of (stored id mod N), wrapping to the very first.
    std::shared_ptr<LevelData> GetNextSubLevel() const;
    // The sub-level and chapter `rawID` steps from the start: over `chapters` (rawID mod N)
    // while the id is below N, else over `loopedChapters` (rawID mod L). Null for an empty list.
    std::shared_ptr<LevelData> GetSubLevel(int rawID) const;
    std::shared_ptr<ChapterData> GetChapter(int rawID) const;

    std::vector<std::shared_ptr<ChapterData>> chapters;
    // Rebuilt by every Init.
    std::vector<std::shared_ptr<ChapterData>> loopedChapters;
    std::string playerPrefIDKey = "CurrentLevelID";
    int currentLevelID = 0;
    int currentChapterID = 0;
    int currentSubLevelID = 0;

  private:
    struct Position {
        int chapter = 0;
        int subLevel = 0;
    };
    using ChapterList = std::vector<std::shared_ptr<ChapterData>>;

    static int CountSubLevels(const ChapterList& list);
    // `steps` steps from the first sub-level of `list`; a negative count stays on the first.
    static Position Walk(const ChapterList& list, int steps);
    bool InLoopedChapters() const;
    const ChapterList& CurrentList() const;

    std::string name_;
};

}  // namespace game
