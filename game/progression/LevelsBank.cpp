/*
 * Translates one unbounded level id into a chapter and sub-level index, by reducing it with a
 * remainder and walking the chapter list that many steps. Init has to run before ids past the
 * plain total are used, because it builds the looped list. The current id also selects which list
 * the two indices refer to, so SetCurrentLevelID changes all three together and the getters read
 * them as a set.
 */
#include "game/progression/LevelsBank.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace game {

bool LevelsBank::Init(std::string idKey) {
    playerPrefIDKey = std::move(idKey);
    return Init();
}

bool LevelsBank::Init() {
    // Emptied first, since Init can run again and would otherwise append the same chapters twice.
    loopedChapters.clear();
    for (const auto& chapter : chapters) {
        if (!chapter) continue;
        auto copy = std::make_shared<ChapterData>(chapter->name());
        // Copies the pointers, not the sub-levels, so plain and looped chapters share one state
        // for each.
        for (const auto& subLevel : chapter->subLevels)
            if (subLevel && subLevel->isLooped) copy->subLevels.push_back(subLevel);
        // Dropped chapters shift the indices: a chapter's place in loopedChapters may be lower
        // than in chapters.
        if (!copy->subLevels.empty()) loopedChapters.push_back(std::move(copy));
    }
    return SetCurrentLevelID(CurrentLevelID());
}

int LevelsBank::CurrentLevelID() const {
    return engine::PlayerPrefs::GetInt(playerPrefIDKey, 0);
}

bool LevelsBank::SetCurrentLevelID(int id) {
    const int plainTotal = GetTotalLevelsCountNoLooped();
    if (plainTotal == 0) {
        engine::Log::Error("[ERROR] LevelsBank " + name_ +
                           " holds no sub-level: the level id stays at 0 and no level can be loaded");
        currentLevelID = 0;
        currentChapterID = 0;
        currentSubLevelID = 0;
        return false;
    }
    Position position;
    if (id < plainTotal) {
        // The remainder keeps the sign of the id, so a negative id walks no step: the first level.
        position = Walk(chapters, id % plainTotal);
    } else {
        const int loopedTotal = GetTotalLevelsCountLooped();
        if (loopedTotal == 0) {
            engine::Log::Error("[ERROR] LevelsBank " + name_ + " flags no sub-level isLooped: level id " +
                               std::to_string(id) + " lies past its " + std::to_string(plainTotal) +
                               " levels, so the level id stays at " + std::to_string(currentLevelID));
            return false;
        }
        // With chapters of 3 and 2 sub-levels, id 4 walks 4 steps to chapter 1, sub-level 1. If 2
        // and 1 of them are looped, id 9 gives (9 - 5) % 3 = 1 step, to looped chapter 0,
        // sub-level 1.
        position = Walk(loopedChapters, (id - plainTotal) % loopedTotal);
    }
    // The id is kept unreduced, as InLoopedChapters compares it with the plain total.
    currentLevelID = id;
    engine::PlayerPrefs::SetInt(playerPrefIDKey, id);
    currentChapterID = position.chapter;
    currentSubLevelID = position.subLevel;
    return true;
}

int LevelsBank::CountSubLevels(const ChapterList& list) {
    int total = 0;
    for (const auto& chapter : list)
        if (chapter) total += static_cast<int>(chapter->subLevels.size());
    return total;
}

int LevelsBank::GetTotalLevelsCountNoLooped() const {
    return CountSubLevels(chapters);
}
int LevelsBank::GetTotalLevelsCountLooped() const {
    return CountSubLevels(loopedChapters);
}

LevelsBank::Position LevelsBank::Walk(const ChapterList& list, int steps) {
    const auto size = [&list](int chapter) {
        const auto& c = list[static_cast<size_t>(chapter)];
        return c ? static_cast<int>(c->subLevels.size()) : 0;
    };
    const int chapterCount = static_cast<int>(list.size());
    Position position;
    // Empty chapters hold no level to stand on: the walk passes over them, which also keeps it
    // inside the list when one comes last.
    while (position.chapter < chapterCount && size(position.chapter) == 0)
        ++position.chapter;
    // With no sub-level anywhere the wrapping loop below would never end; callers check the total
    // before they use the position as an index.
    if (position.chapter == chapterCount) return Position{};
    for (int step = 0; step < steps; ++step) {
        ++position.subLevel;
        // Sizes 2, 0, 1: the second step leaves chapter 0, passes the empty chapter 1 and stops at
        // chapter 2; a third wraps to the start.
        while (position.subLevel >= size(position.chapter)) {
            position.subLevel = 0;
            ++position.chapter;
            if (position.chapter == chapterCount) position.chapter = 0;
        }
    }
    return position;
}

bool LevelsBank::InLoopedChapters() const {
    return currentLevelID >= GetTotalLevelsCountNoLooped();
}

const LevelsBank::ChapterList& LevelsBank::CurrentList() const {
    return InLoopedChapters() ? loopedChapters : chapters;
}

std::shared_ptr<ChapterData> LevelsBank::GetCurrentChapter() const {
    const ChapterList& list = CurrentList();
    if (currentChapterID < 0 || currentChapterID >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(currentChapterID)];
}

std::shared_ptr<LevelData> LevelsBank::GetCurrentSubLevel() const {
    const auto chapter = GetCurrentChapter();
    if (!chapter || currentSubLevelID < 0 || currentSubLevelID >= static_cast<int>(chapter->subLevels.size()))
        return nullptr;
    return chapter->subLevels[static_cast<size_t>(currentSubLevelID)];
}

void LevelsBank::UpdateSubLevelsState() {
    const auto chapter = GetCurrentChapter();
    if (!chapter) return;
    for (size_t i = 0; i < chapter->subLevels.size(); ++i) {
        const auto& subLevel = chapter->subLevels[i];
        if (!subLevel) continue;
        const int index = static_cast<int>(i);
        // Entering a looped chapter of three at its first sub-level stores Current, NotDone,
        // NotDone, even over a Done from the plain run.
        subLevel->SetCurrentState(index < currentSubLevelID    ? LevelState::Done
                                  : index == currentSubLevelID ? LevelState::Current
                                                               : LevelState::NotDone);
    }
}

std::shared_ptr<ChapterData> LevelsBank::GetNextChapter() const {
    const ChapterList& list = CurrentList();
    if (list.empty()) return nullptr;
    const int next = currentChapterID + 1;
    return list[static_cast<size_t>(next >= 0 && next < static_cast<int>(list.size()) ? next : 0)];
}

std::shared_ptr<LevelData> LevelsBank::GetNextSubLevel() const {
    const int plainTotal = GetTotalLevelsCountNoLooped();
    if (plainTotal == 0) return nullptr;
    // Worked out on the plain chapters alone, so it holds in the looped cycle too.
    const int current = CurrentLevelID() % plainTotal;
    // In a bank of 5, stored id 9 gives 4, and 5 steps wrap to the first sub-level. A negative id
    // stands on the first, so the next is one step on.
    const Position next = Walk(chapters, current < 0 ? 1 : current + 1);
    return chapters[static_cast<size_t>(next.chapter)]->subLevels[static_cast<size_t>(next.subLevel)];
}

std::shared_ptr<LevelData> LevelsBank::GetSubLevel(int rawID) const {
    const ChapterList& list = CurrentList();
    const int total = CountSubLevels(list);
    if (total == 0) return nullptr;
    // The list follows the bank's current id, not rawID: with 5 plain and 3 looped sub-levels,
    // rawID 7 is step 2 before the cycle and step 1 within it.
    const Position position = Walk(list, rawID % total);
    return list[static_cast<size_t>(position.chapter)]->subLevels[static_cast<size_t>(position.subLevel)];
}

std::shared_ptr<ChapterData> LevelsBank::GetChapter(int rawID) const {
    const ChapterList& list = CurrentList();
    const int total = CountSubLevels(list);
    if (total == 0) return nullptr;
    return list[static_cast<size_t>(Walk(list, rawID % total).chapter)];
}

}  // namespace game
