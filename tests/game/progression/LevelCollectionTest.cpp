/*
 * Checks how an ordered list of level descriptors is searched: the index of a descriptor, the
 * descriptor at an index, and the one that follows another, with or without wrapping. The list
 * used has an empty slot, so each search also shows how it treats a gap and what it logs. Output
 * arguments start with a leftover value, which proves that a failed search overwrites them. A
 * short last test covers the coin reward of a single level.
 */
#include "game/progression/LevelCollection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "game/progression/GameLevelInfo.h"

using namespace game;

namespace {

// Makes a new object at each call, so two descriptors with the same name are still different ones.
std::shared_ptr<LevelInfo> Info(const std::string& name) {
    auto info = std::make_shared<GameLevelInfo>(name);
    info->m_sceneName = "Scene_" + name;
    return info;
}

// [L0, empty, L2, L3]
class LevelCollectionTest : public ::testing::Test {
  protected:
    LevelCollectionTest() { collection.m_levels = {Info("L0"), nullptr, Info("L2"), Info("L3")}; }
    // Returns a borrowed pointer that lives only as long as the entry stays in the list; the index
    // isn't checked.
    const LevelInfo* At(size_t i) const { return collection.m_levels[i].get(); }

    LevelCollection collection{"MainLevels"};
};

TEST_F(LevelCollectionTest, IndexIsFoundForTheVerySameDescriptorOnly) {
    int index = 7;
    EXPECT_TRUE(collection.GetLevelIndex(At(2), index));
    EXPECT_EQ(index, 2);
    // Has the name and scene of the entry at 2 but is another object, so a search by name would
    // wrongly find it.
    const auto twin = Info("L2");
    EXPECT_FALSE(collection.GetLevelIndex(twin.get(), index));
    EXPECT_EQ(index, -1);
    index = 7;
    EXPECT_FALSE(collection.GetLevelIndex(nullptr, index));
    EXPECT_EQ(index, -1);
}

TEST_F(LevelCollectionTest, LevelAtAnIndexOutsideTheListOrOnAnEmptyEntryIsAnError) {
    struct Case {
        int index;
        const char* error;  // null: found
    };
    // Max is the last valid index, 3 for four entries, so 4 is already out of range. Index 1 is in
    // range but empty and has its own message.
    const Case cases[] = {
        {0, nullptr},
        {3, nullptr},
        {-1, "[ERROR] Level index out of range in level collection: MainLevels Min:0 Max:3"},
        {4, "[ERROR] Level index out of range in level collection: MainLevels Min:0 Max:3"},
        {1, "[ERROR] Level at position:1 in:MainLevels is null."},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        // Starts as a real descriptor, so the null expected on failure must have been written by
        // the call.
        std::shared_ptr<LevelInfo> level = Info("stale");
        const bool found = collection.GetLevelAtIndex(c.index, level);
        EXPECT_EQ(found, c.error == nullptr) << c.index;
        if (c.error == nullptr) {
            EXPECT_EQ(level, collection.m_levels[static_cast<size_t>(c.index)]);
            EXPECT_TRUE(log.entries().empty());
        } else {
            EXPECT_EQ(level, nullptr);
            ASSERT_EQ(log.entries().size(), 1u) << c.index;
            EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
            EXPECT_EQ(log.entries()[0].message, c.error);
        }
    }
}

TEST_F(LevelCollectionTest, NextLevelSkipsEmptyEntriesAndWrapsOnlyWhenAsked) {
    struct Case {
        const char* current;  // name of a listed descriptor, or null for one not listed
        bool wrap;
        const char* next;  // null: none
        int errors;
    };
    // From L0 the search passes the empty slot at 1, logs it once and stops at L2. After L3 it
    // ends quietly, or returns to L0 when wrapping. A descriptor that isn't listed has no next
    // one, even with wrapping.
    const Case cases[] = {
        {"L0", false, "L2", 1},    {"L2", false, "L3", 0},      {"L3", true, "L0", 0},
        {"L3", false, nullptr, 0}, {nullptr, true, nullptr, 0},
    };
    const auto stranger = Info("L9");
    for (const Case& c : cases) {
        // The unlisted descriptor is the default; the loop replaces it only when the case names a
        // listed one.
        const LevelInfo* current = stranger.get();
        for (const auto& level : collection.m_levels)
            if (level && c.current && level->name() == c.current) current = level.get();
        engine::LogCapture log;
        std::shared_ptr<LevelInfo> next = Info("stale");
        const bool found = collection.GetNextLevel(current, c.wrap, next);
        EXPECT_EQ(found, c.next != nullptr) << (c.current ? c.current : "stranger");
        EXPECT_EQ(next ? next->name() : "(none)", c.next ? c.next : "(none)");
        EXPECT_EQ(static_cast<int>(log.entries().size()), c.errors);
    }
}

TEST_F(LevelCollectionTest, NextLevelAfterTheLastIsNoneWhenOnlyEmptyEntriesFollow) {
    collection.m_levels = {nullptr, Info("L1"), nullptr};
    std::shared_ptr<LevelInfo> next;
    engine::LogCapture log;
    EXPECT_FALSE(collection.GetNextLevel(At(1), false, next));
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(log.Count("is null."), 1);
    // Wrapping from L1 reaches only the empty slot at 0 and then L1 itself, which doesn't count as
    // its own next level. The log still holds the earlier error for position 2, so the check below
    // looks for position 0.
    collection.m_levels = {nullptr, Info("L1")};
    EXPECT_FALSE(collection.GetNextLevel(At(1), true, next));
    EXPECT_EQ(log.Count("Level at position:0 in:MainLevels is null."), 1);
}

// The reward is 100 from construction on and follows the field once it is set.
TEST(GameLevelInfo, GrantsAHundredCoinsUnlessSetOtherwise) {
    GameLevelInfo info("Mine_GrassCliff");
    EXPECT_EQ(info.CoinsReward(), 100);
    info.m_coinsReward = 150;
    EXPECT_EQ(info.CoinsReward(), 150);
    info.m_sceneName = "Mine_Desert";
    EXPECT_EQ(info.SceneName(), "Mine_Desert");
}

}  // namespace
