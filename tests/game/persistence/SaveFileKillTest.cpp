// A process killed at any moment while it writes the save leaves a save file the next start can
// read: the old record or the new one, never an empty or partial file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "game/persistence/SaveManager.h"
#include "tests/support/EngineTest.h"

namespace {

using PGSDK::SaveContainer;
using PGSDK::SaveManager;

// Writes records with a growing stone count from `first` on, as fast as it can, until killed.
[[noreturn]] void WriteForever(int32_t first) {
    for (int32_t mined = first; mined < first + 10'000'000; ++mined) {
        SaveManager::saveContainer.progression.stoneBlockMined = mined;
        SaveManager::Save(true);
    }
    _exit(0);
}

TEST(SaveFileKillTest, KilledWriterAlwaysLeavesAReadableSave) {
    testing_support::TempFolder folder;
    engine::Application::SetPersistentDataPath(folder.path());
    SaveManager::ResetStaticState();
    const auto path = SaveManager::SavePath();
    ASSERT_TRUE(SaveManager::Save(true));

    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> waitMicroseconds(0, 20'000);
    int32_t lastSeen = 0;
    int advanced = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteForever(lastSeen + 1);
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicroseconds(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself in round " << round;

        std::string error;
        const auto record = SaveContainer::Load(path, &error);
        ASSERT_TRUE(record) << "round " << round << ": " << error;
        // Old or new: a count the writer had reached, never one going back.
        EXPECT_GE(record->progression.stoneBlockMined, lastSeen) << "round " << round;
        if (record->progression.stoneBlockMined > lastSeen) ++advanced;
        lastSeen = record->progression.stoneBlockMined;
    }
    // Most kills land after some writes completed, or the test would prove little.
    EXPECT_GT(advanced, 20);
    SaveManager::ResetStaticState();
}

}  // namespace
