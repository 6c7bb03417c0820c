/*
 * Checks how a LevelsBank turns a level id into a chapter and sub-level, and what it stores on the
 * way. Init reads the saved id and builds the looped chapters, so it comes before any other call
 * on a bank; SetCurrentLevelID then moves the position and saves it. Ids below the plain count
 * walk every sub-level once, and later ids cycle through the looped ones only. The banks share
 * PlayerPrefs, which is how one bank's progress reaches the next and how sub-level states are read
 * back.
 */
#include "game/progression/LevelsBank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/game/progression/ProgressionTestSupport.h"
#include "tests/support/EngineTest.h"

using namespace game;
using progression_test::MakeBank;
using progression_test::MakeExampleBank;
using progression_test::SubLevelName;

namespace {

using LevelsBankTest = testing_support::EngineTest;

// The example bank has five plain levels and three looped ones. Id 9 gives (9 - 5) % 3 = 1, the
// second looped level, a2. Negative ids fall on the first level, but the id itself is kept as
// given, so -7 reads back as -7.
TEST_F(LevelsBankTest, IdsRunOnceThroughEveryLevelThenCycleThroughTheLoopedOnes) {
    struct Case {
        int id;
        const char* subLevel;
        const char* chapter;
        bool looped;  // the chapter is one of the looped copies
    };
    const Case cases[] = {
        {-7, "a0", "A", false}, {-1, "a0", "A", false}, {0, "a0", "A", false}, {1, "a1", "A", false},
        {2, "a2", "A", false},  {3, "b0", "B", false},  {4, "b1", "B", false}, {5, "a0", "A", true},
        {6, "a2", "A", true},   {7, "b1", "B", true},   {8, "a0", "A", true},  {9, "a2", "A", true},
        {10, "b1", "B", true},  {11, "a0", "A", true},  {12, "a2", "A", true},
    };
    auto bank = MakeExampleBank();
    ASSERT_TRUE(bank->Init());
    ASSERT_EQ(bank->GetTotalLevelsCountNoLooped(), 5);
    ASSERT_EQ(bank->GetTotalLevelsCountLooped(), 3);
    for (const Case& c : cases) {
        ASSERT_TRUE(bank->SetCurrentLevelID(c.id)) << c.id;
        EXPECT_EQ(SubLevelName(*bank), c.subLevel) << "id " << c.id;
        const auto chapter = bank->GetCurrentChapter();
        ASSERT_NE(chapter, nullptr) << c.id;
        EXPECT_EQ(chapter->name(), c.chapter) << "id " << c.id;
        // Both lists hold chapters named A and B, so the name alone cannot tell which list is in
        // use; the chapter index must lead to the same pointer in the expected one. An index out
        // of range makes at() throw.
        const auto& list = c.looped ? bank->loopedChapters : bank->chapters;
        EXPECT_EQ(list.at(static_cast<size_t>(bank->CurrentChapterID())), chapter) << "id " << c.id;
        EXPECT_EQ(chapter->subLevels.at(static_cast<size_t>(bank->CurrentSubLevelID())),
                  bank->GetCurrentSubLevel())
            << "id " << c.id;
        EXPECT_EQ(bank->CurrentLevelID(), c.id);
        EXPECT_EQ(bank->currentLevelID, c.id);
    }
}

// Saving happens inside SetCurrentLevelID, with no separate save call. The second bank picks up 7
// and lands on b1, since 7 - 5 = 2 is the third looped level.
TEST_F(LevelsBankTest, TheStoredIdIsReadBackByTheNextInit) {
    auto first = MakeExampleBank();
    first->Init();
    first->SetCurrentLevelID(7);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), 7);

    auto next = MakeExampleBank();
    ASSERT_TRUE(next->Init());
    EXPECT_EQ(next->currentLevelID, 7);
    EXPECT_EQ(SubLevelName(*next), "b1");

    auto other = MakeExampleBank();
    // A key passed to Init replaces the bank's own, so this bank does not see the 7 and starts
    // from 0.
    ASSERT_TRUE(other->Init("OtherBankID"));
    EXPECT_EQ(other->playerPrefIDKey, "OtherBankID");
    EXPECT_EQ(other->currentLevelID, 0);
    // Init stores the id it read, also when it was absent.
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("OtherBankID"));
}

TEST_F(LevelsBankTest, LoopedChaptersKeepTheLoopedSubLevelsInOrderAndDropChaptersLeftEmpty) {
    auto bank = MakeBank({{"A", {{"a0", true}, {"a1", false}, {"a2", true}}},
                          {"B", {{"b0", false}, {"b1", false}}},
                          {"C", {{"c0", false}, {"c1", true}}}});
    // The second call guards against doubled chapters: appending would give four looped chapters
    // instead of two.
    bank->Init();
    bank->Init();  // rebuilt, not appended to
    // B has no looped sub-level and is left out, which moves C from index 2 in the plain list to
    // index 1 here. An index from one list must not be used on the other.
    ASSERT_EQ(bank->loopedChapters.size(), 2u);
    std::vector<std::vector<std::string>> looped;
    for (const auto& chapter : bank->loopedChapters) {
        looped.emplace_back();
        for (const auto& level : chapter->subLevels)
            looped.back().push_back(level->name());
    }
    EXPECT_EQ(looped, (std::vector<std::vector<std::string>>{{"a0", "a2"}, {"c1"}}));
    // The copies share the sub-level assets but not the plain chapters' lists.
    EXPECT_NE(bank->loopedChapters[0], bank->chapters[0]);
    // Sharing the asset means that a state or level instance set through one list is seen through
    // the other.
    EXPECT_EQ(bank->loopedChapters[0]->subLevels[0], bank->chapters[0]->subLevels[0]);
    EXPECT_EQ(bank->chapters[0]->subLevels.size(), 3u);
    // Seven plain levels, so the cycle starts at id 7 and the loop covers ids 7 to 12, two full
    // rounds of three.
    const int n = bank->GetTotalLevelsCountNoLooped();
    const std::vector<std::string> cycle = {"a0", "a2", "c1", "a0", "a2", "c1"};
    for (int i = 0; i < static_cast<int>(cycle.size()); ++i) {
        bank->SetCurrentLevelID(n + i);
        EXPECT_EQ(SubLevelName(*bank), cycle[static_cast<size_t>(i)]) << "id " << n + i;
    }
}

// When every sub-level is looped, the cycle equals the plain order and id and id % n must name the
// same level. With n = 3, id 7 gives (7 - 3) % 3 = 1 by the cycle and 7 % 3 = 1 directly, both a1.
TEST_F(LevelsBankTest, AnAllLoopedBankRepeatsThePlainOrder) {
    auto bank = MakeBank({{"A", {{"a0", true}, {"a1", true}}}, {"B", {{"b0", true}}}});
    bank->Init();
    const int n = bank->GetTotalLevelsCountNoLooped();
    for (int id = 0; id < 3 * n; ++id) {
        bank->SetCurrentLevelID(id);
        const std::string looped = SubLevelName(*bank);
        bank->SetCurrentLevelID(id % n);
        EXPECT_EQ(looped, SubLevelName(*bank)) << "id " << id;
    }
}

// Empty chapters take up no ids. Id 2 has to step over E0 and E1 to reach b0, and id 3 already
// starts the looped cycle at a0.
TEST_F(LevelsBankTest, EmptyChaptersAreSteppedOverWhereverTheyStand) {
    auto bank = MakeBank(
        {{"E0", {}}, {"A", {{"a0", true}, {"a1", true}}}, {"E1", {}}, {"B", {{"b0", true}}}, {"E2", {}}});
    ASSERT_TRUE(bank->Init());
    ASSERT_EQ(bank->GetTotalLevelsCountNoLooped(), 3);
    const char* expected[] = {"a0", "a1", "b0", "a0", "a1", "b0", "a0"};
    for (int id = -1; id < 7; ++id) {
        ASSERT_TRUE(bank->SetCurrentLevelID(id));
        EXPECT_EQ(SubLevelName(*bank), expected[id < 0 ? 0 : id]) << "id " << id;
    }
    bank->SetCurrentLevelID(2);
    // From b0, the last level, the next one lies beyond the empty E2 and, after wrapping, beyond
    // the empty E0.
    ASSERT_NE(bank->GetNextSubLevel(), nullptr);
    EXPECT_EQ(bank->GetNextSubLevel()->name(), "a0");
    EXPECT_EQ(bank->GetSubLevel(2)->name(), "b0");
    EXPECT_EQ(bank->GetChapter(2)->name(), "B");
}

// Tries both a bank with no chapters and one whose chapters are all empty. Lookups return null
// instead of reading an empty list, where taking a remainder would divide by zero.
TEST_F(LevelsBankTest, ABankWithoutSubLevelsIsRefusedAtIdZero) {
    for (const auto& bank : {MakeBank({}), MakeBank({{"E0", {}}, {"E1", {}}})}) {
        engine::PlayerPrefs::SetInt("CurrentLevelID", 4);
        // A new capture for each bank, so the first bank's message cannot satisfy the check for
        // the second.
        engine::LogCapture log;
        EXPECT_FALSE(bank->Init());
        EXPECT_TRUE(log.Contains("[ERROR] LevelsBank TestBank holds no sub-level"));
        EXPECT_EQ(bank->currentLevelID, 0);
        EXPECT_EQ(bank->GetCurrentSubLevel(), nullptr);
        EXPECT_EQ(bank->GetNextSubLevel(), nullptr);
        EXPECT_EQ(bank->GetSubLevel(3), nullptr);
        EXPECT_EQ(bank->GetChapter(3), nullptr);
        // Must get by without a current chapter to write states for.
        bank->UpdateSubLevelsState();
        // The stored progress is kept for a bank that holds levels again.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), 4);
    }
}

// Two plain levels allow ids up to 1. A refused id leaves the position where it was.
TEST_F(LevelsBankTest, AnIdPastThePlainLevelsIsRefusedWhenNothingIsLooped) {
    auto bank = MakeBank({{"A", {{"a0", false}, {"a1", false}}}});
    ASSERT_TRUE(bank->Init());
    ASSERT_TRUE(bank->SetCurrentLevelID(1));
    engine::LogCapture log;
    EXPECT_FALSE(bank->SetCurrentLevelID(2));
    EXPECT_TRUE(log.Contains("[ERROR] LevelsBank TestBank flags no sub-level isLooped"));
    EXPECT_EQ(bank->CurrentLevelID(), 1);
    EXPECT_EQ(SubLevelName(*bank), "a1");

    // Written straight to the store, because SetCurrentLevelID would refuse 9 for this bank.
    engine::PlayerPrefs::SetInt("CurrentLevelID", 9);
    auto restarted = MakeBank({{"A", {{"a0", false}, {"a1", false}}}});
    // Init returns false here even though the bank has levels: false means the stored id could not
    // be used. The bank still stands on a0 at id 0, and the 9 stays stored.
    EXPECT_FALSE(restarted->Init());
    EXPECT_EQ(restarted->currentLevelID, 0);
    EXPECT_EQ(SubLevelName(*restarted), "a0");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), 9);
}

// Within the current chapter, levels before the current one become Done and those after it
// NotDone. Id 2 therefore gives Done, Done, Current, NotDone for a0 to a3, and chapter B gets no
// key at all.
TEST_F(LevelsBankTest, SubLevelStatesAreWrittenForTheCurrentChapterOnly) {
    auto bank =
        MakeBank({{"A", {{"a0", true}, {"a1", true}, {"a2", true}, {"a3", true}}}, {"B", {{"b0", true}}}});
    bank->Init();
    bank->SetCurrentLevelID(2);
    bank->UpdateSubLevelsState();
    const LevelState expected[] = {LevelState::Done, LevelState::Done, LevelState::Current,
                                   LevelState::NotDone};
    for (size_t i = 0; i < 4; ++i) {
        const auto& level = bank->chapters[0]->subLevels[i];
        EXPECT_EQ(level->currentState, expected[i]) << level->name();
        // A fresh asset of the same name reads the stored state.
        LevelData reread(level->name());
        EXPECT_EQ(reread.CurrentState(), expected[i]) << level->name();
        // The default of -1 keeps a key that was never written from passing for a stored state.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelData_" + level->name() + "_CurrentState", -1),
                  static_cast<int>(expected[i]));
    }
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(bank->chapters[1]->subLevels[0]->StateKey()));

    // In the looped cycle the same assets are written, under the same keys.
    bank->SetCurrentLevelID(5 + 3);
    ASSERT_EQ(SubLevelName(*bank), "a3");
    // Five plain levels plus one is a1 in the second round. Writing states again also takes a2
    // back from Current to NotDone, so the states describe the present position and not everything
    // ever finished.
    bank->SetCurrentLevelID(5 + 1);
    bank->UpdateSubLevelsState();
    EXPECT_EQ(bank->chapters[0]->subLevels[0]->CurrentState(), LevelState::Done);
    EXPECT_EQ(bank->chapters[0]->subLevels[1]->CurrentState(), LevelState::Current);
    EXPECT_EQ(bank->chapters[0]->subLevels[2]->CurrentState(), LevelState::NotDone);
}

// Only 1 and 2 are read as Current and Done; 0, 3 and -1 all give NotDone, so a damaged or foreign
// value cannot produce an invalid state.
TEST_F(LevelsBankTest, AStoredStateOutsideTheEnumerationReadsAsNotDone) {
    LevelData level("a0");
    for (const int stored : {0, 1, 2, 3, -1}) {
        engine::PlayerPrefs::SetInt(level.StateKey(), stored);
        const LevelState read = level.CurrentState();
        EXPECT_EQ(read, stored == 1   ? LevelState::Current
                        : stored == 2 ? LevelState::Done
                                      : LevelState::NotDone)
            << stored;
        // Reading the state also refreshes the public field, so the two agree after each call.
        EXPECT_EQ(level.currentState, read);
    }
}

// The next level comes from the plain list even when the id is in the looped cycle. Id 9 gives 9 %
// 5 = 4, which is b1, and the next wraps to a0; id 5 gives a1 although a1 is not looped. A
// negative id counts as 0.
TEST_F(LevelsBankTest, NextSubLevelFollowsThePlainOrderAndWraps) {
    struct Case {
        int id;
        const char* next;
    };
    const Case cases[] = {{-1, "a1"}, {0, "a1"}, {1, "a2"}, {2, "b0"}, {3, "b1"},
                          {4, "a0"},  {5, "a1"}, {9, "a0"}, {12, "b0"}};
    auto bank = MakeExampleBank();
    bank->Init();
    for (const Case& c : cases) {
        bank->SetCurrentLevelID(c.id);
        const auto next = bank->GetNextSubLevel();
        ASSERT_NE(next, nullptr) << c.id;
        EXPECT_EQ(next->name(), c.next) << "id " << c.id;
    }
}

// Ids 1 and 4 are in the plain list, where B wraps back to A. Id 7 is in the last looped chapter,
// so the wrap must lead to the looped copy of A and not to the plain one.
TEST_F(LevelsBankTest, NextChapterWrapsInTheListInUse) {
    auto bank = MakeExampleBank();
    bank->Init();
    bank->SetCurrentLevelID(1);
    EXPECT_EQ(bank->GetNextChapter(), bank->chapters[1]);
    bank->SetCurrentLevelID(4);
    EXPECT_EQ(bank->GetNextChapter(), bank->chapters[0]);
    bank->SetCurrentLevelID(7);
    EXPECT_EQ(bank->GetNextChapter(), bank->loopedChapters[0]);
}

// A raw id picks a position directly: negative values become 0 and larger ones wrap by the length
// of the list in use, so 7 gives 7 % 5 = 2, a2, while the plain list is in use.
TEST_F(LevelsBankTest, SubLevelAndChapterOfARawIdStayInsideTheListInUse) {
    auto bank = MakeExampleBank();
    bank->Init();
    const char* plain[] = {"a0", "a1", "a2", "b0", "b1"};
    for (int raw = -2; raw < 12; ++raw) {
        const auto level = bank->GetSubLevel(raw);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->name(), plain[raw < 0 ? 0 : raw % 5]) << raw;
    }
    EXPECT_EQ(bank->GetChapter(3), bank->chapters[1]);
    // Moving to id 6 switches the bank to the looped list, and from here the same raw ids wrap by
    // three: 7 % 3 = 1 is still a2, but 3 is now a0 instead of b0.
    bank->SetCurrentLevelID(6);
    const char* looped[] = {"a0", "a2", "b1"};
    for (int raw = 0; raw < 12; ++raw)
        EXPECT_EQ(bank->GetSubLevel(raw)->name(), looped[raw % 3]) << raw;
    // Position 2 of the looped list is b1, which belongs to the second looped chapter.
    EXPECT_EQ(bank->GetChapter(2), bank->loopedChapters[1]);
}

}  // namespace
